// The record an occurrence of the calendar stands for.

import type { EventRecord, RecordEntry, TaskRecord } from '../records';

/** The record id an occurrence key stands for. */
export const recordIdOfKey = (key: string): string => key.split('@')[0]!;

/**
 * The record behind an occurrence as the page's lists hold it: never the
 * moved copy of a repeat, so every write and every card sees the stored
 * time and duration.
 */
export function storedEntry(tasks: readonly TaskRecord[], events: readonly EventRecord[], key: string): RecordEntry | null {
  const id = recordIdOfKey(key);
  const event = events.find((e) => e.id === id);
  if (event) return { kind: 'event', event };
  const task = tasks.find((t) => t.id === id);
  return task ? { kind: 'task', task } : null;
}
