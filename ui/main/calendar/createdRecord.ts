// The record the last drag-create made, and whether anything has been
// written to it since. A record nobody changed may be taken back with
// Escape; one the person changed in any way is theirs to keep. Both stamps
// are to the minute, so a write in the same minute as the creation leaves
// `updatedAt` equal to `createdAt`: the content is compared instead, and
// once changed the record stays touched.

import type { PageRecord } from '../data/records';

export interface CreatedRecord {
  id: string;
  /** The record as the core first answered it. */
  original: PageRecord | null;
  touched: boolean;
}

export const justCreated = (id: string): CreatedRecord => ({ id, original: null, touched: false });

function sameContent(a: PageRecord, b: PageRecord): boolean {
  const { updatedAt: _a, ...restA } = a;
  const { updatedAt: _b, ...restB } = b;
  return JSON.stringify(restA) === JSON.stringify(restB);
}

/** Follows the record as the page's lists hold it now. */
export function observeCreated(created: CreatedRecord, current: PageRecord | undefined): CreatedRecord {
  if (created.touched || current === undefined || current.id !== created.id) return created;
  if (created.original === null) return { ...created, original: current };
  return sameContent(created.original, current) ? created : { ...created, touched: true };
}

/** Whether Escape may purge it: nothing has been written to it since it was made. */
export const purgeableOnEscape = (created: CreatedRecord | null, shownId: string): boolean =>
  created !== null && created.id === shownId && !created.touched;
