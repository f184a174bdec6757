// Creating a record from a single line: the lists' quick creation and the
// calendar's drag both come through here.

import { nowStamp, todayKey } from './dates';
import { reloadKind, type PageStore } from './pageStore';
import { createEvent, createNote, createTask, saveTask } from './recordCommands';
import type { RecordKind } from './records';
import { isLive } from './listEntries';

export interface QuickTime {
  at: string;
  duration: number | null;
}

/** One above the largest `ord` among the place's live records of every kind, or 0 in an empty place. */
export function nextOrd(store: PageStore, projectId: string | null): number {
  const state = store.getState();
  let largest: number | null = null;
  for (const list of [state.task.all, state.note.items, state.event.items]) {
    for (const record of list) {
      if (record.projectId !== projectId || !isLive(record)) continue;
      if (largest === null || record.ord > largest) largest = record.ord;
    }
  }
  return largest === null ? 0 : largest + 1;
}

/**
 * Creates a record at the end of its place and reloads its kind's list;
 * answers the new identifier. A note takes no time; an event without one
 * falls on today, all day.
 */
export async function createRecordQuick(
  kind: RecordKind,
  title: string,
  projectId: string | null,
  time: QuickTime | null,
  store: PageStore,
): Promise<string> {
  const now = nowStamp();
  const ord = nextOrd(store, projectId);
  let id: string;
  switch (kind) {
    case 'task':
      id = (await createTask(title, projectId, ord, now)).id;
      if (time) await saveTask(id, { at: time.at, duration: time.duration }, now);
      break;
    case 'note':
      id = (await createNote(title, projectId, ord, now)).id;
      break;
    case 'event':
      id = (await createEvent(title, projectId, time ?? { at: todayKey(), duration: null }, ord, now)).id;
      break;
  }
  await reloadKind(kind, store);
  return id;
}
