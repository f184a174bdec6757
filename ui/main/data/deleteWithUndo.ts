// Binning a record with a short chance to take it back. The last binned
// record is held for a few seconds so the undo bar can offer to restore it.

import { nowStamp } from './dates';
import type { RecordKind, RecordPatch, RecordRef } from './records';
import { written, type WriteResult } from './writeResult';

export const undoHoldMs = 8_000;

export interface HeldDelete {
  ref: RecordRef;
  title: string;
  /** Epoch milliseconds of the delete. */
  at: number;
}

export interface UndoDeleteHolder {
  set(ref: RecordRef, title: string): void;
  clear(): void;
  current(): HeldDelete | null;
  /** Calls the listener after every change; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
}

export function createUndoDeleteHolder(holdMs = undoHoldMs): UndoDeleteHolder {
  let held: HeldDelete | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const listeners = new Set<() => void>();

  const notify = () => {
    for (const listener of [...listeners]) listener();
  };
  const stopTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  return {
    set(ref, title) {
      stopTimer();
      held = { ref, title, at: Date.now() };
      timer = setTimeout(() => {
        timer = null;
        held = null;
        notify();
      }, holdMs);
      notify();
    },
    clear() {
      stopTimer();
      held = null;
      notify();
    },
    current: () => held,
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

/** The one holder of the page. */
export const undoDeleteHolder = createUndoDeleteHolder();

/** Writes a page patch to one record, as the record writer's `common` does. */
export type RecordWrite = (ref: RecordRef, patch: RecordPatch) => Promise<WriteResult>;

/** What binning and restoring need from the page's record lists. */
export interface RecordBin {
  /** Whether the kind's loaded list still holds the record. */
  holds(ref: RecordRef): boolean;
  /** Takes a record out of the bin with a save of its bin state alone. */
  undelete(id: string, now: string): Promise<void>;
  /** Removes a record for good. */
  purge(kind: RecordKind, id: string): Promise<void>;
  /** Loads one kind's list again. */
  load(kind: RecordKind): Promise<void>;
}

function recordKind(ref: RecordRef): RecordKind {
  if (ref.kind === 'task' || ref.kind === 'note' || ref.kind === 'event') return ref.kind;
  throw new Error(`没有这种记录：${ref.kind}`);
}

/** Binning, restoring and purging through `write`, over the lists `bin` stands for. */
export function deleteWithUndo(
  write: RecordWrite,
  bin: RecordBin,
  holder: UndoDeleteHolder = undoDeleteHolder,
) {
  return {
    /** Bins the record and holds it for undo; a refused write holds nothing. */
    async remove(ref: RecordRef, title: string): Promise<WriteResult> {
      const done = await write(ref, { deletedAt: nowStamp(), deletedWithParent: false });
      if (done.ok) holder.set(ref, title);
      return done;
    },

    async restore(ref: RecordRef): Promise<WriteResult> {
      if (bin.holds(ref)) return write(ref, { deletedAt: null, deletedWithParent: false });
      // A load since the delete has dropped it from the list: take it out of
      // the bin directly and read the list again to show it.
      const kind = recordKind(ref);
      await bin.undelete(ref.id, nowStamp());
      await bin.load(kind);
      return written;
    },

    async purge(ref: RecordRef): Promise<void> {
      const kind = recordKind(ref);
      await bin.purge(kind, ref.id);
      await bin.load(kind);
    },
  };
}
