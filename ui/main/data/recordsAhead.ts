// The window's first read of every record, sent as the page starts, before
// the app's code has loaded and booted. The first records load takes its
// answer rather than asking again; every later load reads anew.

import { commandClient, type AppError, type Item, type Result } from '../../shared/bindings';
import { writeCount } from '../../shared/transport';

type RecordsAnswer = Promise<Result<Item[], AppError | string>>;

let ahead: { answer: RecordsAnswer; writes: number } | null = null;

/** Sends the read now, once; its answer waits for the first records load. */
export function readRecordsAhead(): void {
  if (ahead) return;
  const answer = commandClient.listAllItems();
  // A failure is the first load's to report; until then it is not unhandled.
  answer.catch(() => {});
  ahead = { answer, writes: writeCount() };
}

/**
 * The answer of the read sent ahead, the first time it is asked for and
 * only when no write was sent or answered since it went out (it may have
 * missed the write); otherwise a read sent now.
 */
export function readAllRecords(): RecordsAnswer {
  const taken = ahead;
  ahead = null;
  if (taken && taken.writes === writeCount()) return taken.answer;
  return commandClient.listAllItems();
}
