// How a view changes a record: the page's copy first, then the save. When the
// core refuses a write, the record's list is read again so the stored values
// come back on screen, the core's message is shown, and the caller gets the
// refusal back as a value. A body edit and a file added or taken off read
// back the one record they changed (and a body's links), not every record.

import { commandClient, unwrapResult } from '../../shared/client';
import { datePart, nowStamp } from './dates';
import { eventPatched, loadSlices, notePatched, readBackRecord, recordList, reloadsAfter, taskPatched, type PageStore } from './pageStore';
import {
  addAttachments,
  createEvent,
  createNote,
  createTask,
  openAttachment,
  purgeRecord,
  removeAttachment,
  saveEvent,
  saveItemChanges,
  saveNote,
  saveTask,
} from './recordCommands';
import { recordOf, type RecordEntry, type RecordKind, type RecordPatch, type RecordRef } from './records';
import { showFailure } from './notices';
import { refusedWith, written, type WriteResult } from './writeResult';

export interface RecordWriter {
  task(id: string, patch: RecordPatch): Promise<WriteResult>;
  note(id: string, patch: RecordPatch): Promise<WriteResult>;
  event(id: string, patch: RecordPatch): Promise<WriteResult>;
  /** Picks the writer by the reference's kind. */
  common(ref: RecordRef, patch: RecordPatch): Promise<WriteResult>;
  /** Reads back what a body edit of this record touched: the record and the links its mentions make. */
  reload(ref: RecordRef): Promise<void>;
  /** Attaches files from these paths in turn, then reads back. */
  addFiles(ref: RecordRef, paths: readonly string[]): Promise<WriteResult>;
  /** Takes one attached file off its record, then reads back. */
  removeFile(ref: RecordRef, attachmentId: string): Promise<WriteResult>;
  /** Opens an attached file with the system's application for its type. */
  openFile(ref: RecordRef, attachmentId: string): Promise<WriteResult>;
}

function recordKindOf(ref: RecordRef): RecordKind {
  if (ref.kind !== 'task' && ref.kind !== 'note' && ref.kind !== 'event') {
    throw new Error(`没有这种记录：${ref.kind}`);
  }
  return ref.kind;
}

export function recordWriter(store: PageStore): RecordWriter {
  const patchers = {
    task: (id: string, patch: RecordPatch) => taskPatched({ taskId: id, patch }),
    note: (id: string, patch: RecordPatch) => notePatched({ noteId: id, patch }),
    event: (id: string, patch: RecordPatch) => eventPatched({ eventId: id, patch }),
  };

  // The page's copy may now show what the core did not keep: say why, read
  // the list again (a load ends in the store, never in a rejection), and hand
  // the refusal to the caller.
  const refused = async (kind: RecordKind, error: unknown): Promise<WriteResult> => {
    showFailure(error);
    await loadSlices([kind], store);
    return refusedWith(error);
  };

  /** Runs one command for a record of `kind`; a refusal is shown and answered. */
  const attempt = async (kind: RecordKind, command: () => Promise<unknown>): Promise<WriteResult> => {
    try {
      await command();
    } catch (error) {
      return refused(kind, error);
    }
    return written;
  };

  const write = async (kind: RecordKind, id: string, patch: RecordPatch): Promise<WriteResult> => {
    if (!recordList(store.getState(), kind).some((r) => r.id === id)) return written;
    const now = nowStamp();
    store.dispatch(patchers[kind](id, { ...patch, updatedAt: now }));
    return attempt(kind, () => saveItemChanges(id, patch, now));
  };

  // Adding or removing a file changes its record's list of files and nothing else.
  const readBack = (ref: RecordRef) => store.dispatch(readBackRecord(ref.id));
  const reload = async (ref: RecordRef) => {
    await Promise.all([readBack(ref), loadSlices(reloadsAfter.bodyEdit, store)]);
  };

  return {
    task: (id, patch) => write('task', id, patch),
    note: (id, patch) => write('note', id, patch),
    event: (id, patch) => write('event', id, patch),
    async common(ref, patch) {
      return write(recordKindOf(ref), ref.id, patch);
    },
    reload,
    async addFiles(ref, paths) {
      const done = await attempt(recordKindOf(ref), () => addAttachments(ref.id, paths, nowStamp()));
      if (done.ok) await readBack(ref);
      return done;
    },
    async removeFile(ref, attachmentId) {
      const done = await attempt(recordKindOf(ref), () => removeAttachment(attachmentId));
      if (done.ok) await readBack(ref);
      return done;
    },
    async openFile(ref, attachmentId) {
      return attempt(recordKindOf(ref), () => openAttachment(attachmentId));
    },
  };
}

/** Why a record with attached files keeps its kind. */
export const kindChangeWithAttachmentsText = '这条记录带有附件，不能改成别的类型。请先移除附件再试。';

/**
 * Moves a record's content into a new record of another kind and purges the
 * old one; answers the identifier that now holds the content. Star,
 * reminder, repeat and status start afresh. A record with attachments is
 * refused before anything is written: purging it would delete its files, and
 * no command moves an attachment to another record.
 */
export async function changeRecordKind(
  entry: RecordEntry,
  kind: RecordKind,
  store: PageStore,
): Promise<string> {
  const old = recordOf(entry);
  if (kind === entry.kind) return old.id;
  if (old.attachments.length > 0) throw new Error(kindChangeWithAttachmentsText);
  // The page's copy may predate an attachment added since; ask the core too.
  const stored = await unwrapResult(commandClient.getItem(old.id));
  if (stored.attachments.length > 0) throw new Error(kindChangeWithAttachmentsText);

  const now = nowStamp();
  const time = old.at === null ? null : { at: old.at, duration: old.duration };
  const carried: RecordPatch = { body: old.body, tagIds: [...old.tagIds], peopleIds: [...old.peopleIds] };

  let id: string;
  switch (kind) {
    case 'event':
      id = (await createEvent(old.title, old.projectId, time ?? { at: datePart(now), duration: null }, old.ord, now)).id;
      await saveEvent(id, carried, now);
      break;
    case 'task':
      id = (await createTask(old.title, old.projectId, old.ord, now)).id;
      await saveTask(id, { ...carried, at: time?.at ?? null, duration: time?.duration ?? null }, now);
      break;
    case 'note':
      id = (await createNote(old.title, old.projectId, old.ord, now)).id;
      await saveNote(id, { ...carried, at: time?.at ?? now, duration: time?.duration ?? null }, now);
      break;
  }

  await purgeRecord(entry.kind, old.id);
  await loadSlices(reloadsAfter.records, store);
  return id;
}
