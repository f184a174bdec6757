// The writes the main window sends for records, their places, people and
// tags. Each awaits the core's answer; a failure arrives as a thrown
// AppCallError.

import type { ContainerStatus, Person, Tag } from '../../shared/bindings';
import { commandClient, unwrapResult } from '../../shared/client';
import { nowStamp } from './dates';
import type { RecordBin } from './deleteWithUndo';
import { recordList, reloadKind, type PageStore } from './pageStore';
import {
  buildSaveInput,
  itemToEvent,
  itemToNote,
  itemToTask,
  tagColorFor,
  type EventRecord,
  type NoteRecord,
  type RecordKind,
  type RecordPatch,
  type TaskRecord,
} from './records';

/** Saves a page patch; sends nothing when none of it travels. */
export async function saveItemChanges(id: string, patch: RecordPatch, now: string): Promise<void> {
  const input = buildSaveInput(patch);
  if (input === null) return;
  await unwrapResult(commandClient.saveItem(id, input, now));
}

const getItem = (id: string) => unwrapResult(commandClient.getItem(id));

export async function createTask(title: string, projectId: string | null, ord: number, now: string): Promise<TaskRecord> {
  const id = await unwrapResult(
    commandClient.createItem(
      { projectId, kind: 'todo', title, body: '', at: null, duration: null, rrule: null, reminder: null, ord },
      now,
    ),
  );
  return itemToTask(await getItem(id));
}

export async function createNote(title: string, projectId: string | null, ord: number, now: string): Promise<NoteRecord> {
  const id = await unwrapResult(commandClient.createItem({ projectId, kind: 'note', title, body: '', ord }, now));
  return itemToNote(await getItem(id));
}

export async function createEvent(
  title: string,
  projectId: string | null,
  time: { at: string; duration: number | null },
  ord: number,
  now: string,
): Promise<EventRecord> {
  const id = await unwrapResult(
    commandClient.createItem(
      { projectId, kind: 'event', title, body: '', at: time.at, duration: time.duration, ord },
      now,
    ),
  );
  return itemToEvent(await getItem(id));
}

export const saveTask = saveItemChanges;
export const saveNote = saveItemChanges;
export const saveEvent = saveItemChanges;

async function reorder(list: readonly { id: string; ord: number }[]): Promise<void> {
  const ordered = [...list].sort((a, b) => a.ord - b.ord).map((r) => r.id);
  await unwrapResult(commandClient.reorderItems(ordered));
}

export const reorderTasks = reorder;
export const reorderNotes = reorder;
export const reorderEvents = reorder;

async function purge(id: string): Promise<void> {
  await unwrapResult(commandClient.purgeItem(id, nowStamp()));
}

export const purgeTask = purge;
export const purgeNote = purge;
export const purgeEvent = purge;

export function purgeRecord(kind: RecordKind, id: string): Promise<void> {
  switch (kind) {
    case 'task':
      return purgeTask(id);
    case 'note':
      return purgeNote(id);
    case 'event':
      return purgeEvent(id);
  }
}

/** Attaches the files one after another, in the order given. */
export async function addAttachments(recordId: string, paths: readonly string[], now: string): Promise<void> {
  for (const path of paths) await unwrapResult(commandClient.addAttachment(recordId, path, now));
}

export async function removeAttachment(id: string): Promise<void> {
  await unwrapResult(commandClient.removeAttachment(id));
}

export async function openAttachment(id: string): Promise<void> {
  await unwrapResult(commandClient.openAttachment(id));
}

// Folders and projects, for the sidebar.

export const createFolder = (name: string, now: string): Promise<string> =>
  unwrapResult(commandClient.createFolder(name, now));
export const createProject = (name: string, folderId: string | null, now: string): Promise<string> =>
  unwrapResult(commandClient.createProject(name, folderId, now));
export const renameFolder = (id: string, name: string, now: string): Promise<null> =>
  unwrapResult(commandClient.renameFolder(id, name, now));
export const renameProject = (id: string, name: string, now: string): Promise<null> =>
  unwrapResult(commandClient.renameProject(id, name, now));
export const setFolderStatus = (id: string, status: ContainerStatus, now: string): Promise<null> =>
  unwrapResult(commandClient.setFolderStatus(id, status, now));
export const setProjectStatus = (id: string, status: ContainerStatus, now: string): Promise<null> =>
  unwrapResult(commandClient.setProjectStatus(id, status, now));
export const setFolderCollapsed = (id: string, collapsed: boolean): Promise<null> =>
  unwrapResult(commandClient.setFolderCollapsed(id, collapsed));
export const deleteProject = (id: string, now: string): Promise<null> =>
  unwrapResult(commandClient.deleteProject(id, now));
export const restoreProject = (id: string, now: string): Promise<null> =>
  unwrapResult(commandClient.restoreProject(id, now));
export const purgeProject = (id: string, now: string): Promise<null> =>
  unwrapResult(commandClient.purgeProject(id, now));
export const purgeFolder = (id: string, now: string): Promise<null> =>
  unwrapResult(commandClient.purgeFolder(id, now));
export const moveProject = (id: string, folderId: string | null, now: string): Promise<null> =>
  unwrapResult(commandClient.moveProject(id, folderId, now));

// People and tags, created from the pickers.

export async function createPerson(name: string, now: string): Promise<Person> {
  const id = await unwrapResult(commandClient.createPerson(name, now));
  return { id, name };
}

/** A new tag takes the next colour in turn, by how many tags there are. */
export async function createTag(name: string, now: string): Promise<Tag> {
  const tags = await unwrapResult(commandClient.listTags());
  const color = tagColorFor(tags.length);
  const id = await unwrapResult(commandClient.createTag(name, color, now));
  return { id, name, color };
}

/** Binning and restoring over the page's own lists. */
export function storeRecordBin(store: PageStore): RecordBin {
  return {
    holds: (ref) =>
      (ref.kind === 'task' || ref.kind === 'note' || ref.kind === 'event') &&
      recordList(store.getState(), ref.kind).some((r) => r.id === ref.id),
    async undelete(id, now) {
      await unwrapResult(commandClient.saveItem(id, { deleted: false }, now));
    },
    purge: purgeRecord,
    load: (kind) => reloadKind(kind, store),
  };
}
