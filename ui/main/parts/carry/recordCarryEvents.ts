// The names a carried record row and its drop targets talk through.

import type { RecordRef } from '../../data/records';

/** Window event: the carried record and the pointer, or null when nothing is to be shown. */
export const recordCarryEvent = 'record-carry';
/** Target event: the carried record came over the target or left it. */
export const recordDragOverEvent = 'record-drag-over';
/** Target event: the carried record was let go over the target. */
export const recordDropEvent = 'record-drop';
/** Marks an element a carried record can be dropped on. */
export const recordDropTargetAttribute = 'data-record-drop-target';
/** Lets a press on a button, link or field inside a row start a carry all the same. */
export const dragThroughAttribute = 'data-drag-through';
/** Marks the box a row belongs to; a row carried sideways out of it shows its label. */
export const dragHomeAttribute = 'data-drag-home';

export interface RecordCarryDetail {
  ref: RecordRef;
  title: string;
  x: number;
  y: number;
}

export interface RecordDragOverDetail {
  over: boolean;
}

export interface RecordDropDetail {
  ref: RecordRef;
}
