// What dropping a carried record on a place writes. The write goes to the
// core whether or not the page has loaded the record's list, and resolves
// only once the core has taken it, so a notice after it never claims a move
// that did not happen.

import { commandClient, unwrapResult } from '../../../shared/client';
import { nowStamp, todayKey } from '../../data/dates';
import { recordList, reloadKind, type PageStore } from '../../data/pageStore';
import type { RecordWriter } from '../../data/recordWriter';
import { saveItemChanges } from '../../data/recordCommands';
import { durationOnBareDate } from '../../data/recordTime';
import { showFailure } from '../../data/notices';
import type { PageRecord, RecordKind, RecordPatch, RecordRef } from '../../data/records';
import { refusedWith, written, type WriteResult } from '../../data/writeResult';

/** The time fields a drop may look at. */
export type RecordTime = Pick<PageRecord, 'at' | 'duration'>;

function recordKindOf(ref: RecordRef): RecordKind {
  if (ref.kind === 'task' || ref.kind === 'note' || ref.kind === 'event') return ref.kind;
  throw new Error(`没有这种记录：${ref.kind}`);
}

/**
 * Writes the patch `patchFor` makes from the record's current time: through
 * the writer when the page holds the record, else straight to the core
 * (reading the record first) and then reading its list again. A refusal
 * shows the core's message in the notice strip and is answered as a value.
 */
export async function writeDroppedRecord(
  store: PageStore,
  writer: RecordWriter,
  ref: RecordRef,
  patchFor: (time: RecordTime) => RecordPatch,
): Promise<WriteResult> {
  const kind = recordKindOf(ref);
  const held = recordList(store.getState(), kind).find((r) => r.id === ref.id) as PageRecord | undefined;
  if (held) return writer.common(ref, patchFor(held));
  try {
    const stored = await unwrapResult(commandClient.getItem(ref.id));
    await saveItemChanges(ref.id, patchFor(stored), nowStamp());
  } catch (error) {
    // As the writer does for a record the page holds: say why, and let the caller know.
    showFailure(error);
    return refusedWith(error);
  }
  await reloadKind(kind, store);
  return written;
}

/** Into the inbox: no project. */
export const toInbox = (): RecordPatch => ({ projectId: null });

/** Into a project. */
export const toProject =
  (projectId: string) =>
  (): RecordPatch => ({ projectId });

/**
 * Onto today's date alone. A time of day goes; a length a bare date cannot
 * have (anything but whole days) goes with it, else the core refuses the save.
 */
export function toToday(time: RecordTime): RecordPatch {
  const patch: RecordPatch = { at: todayKey() };
  const duration = durationOnBareDate(time.duration);
  if (duration !== time.duration) patch.duration = duration;
  return patch;
}
