// The names a carried record row and its drop targets talk through.

import type { RecordRef } from '../records';

export const recordCarryEvent = 'record-carry';
export const recordDragOverEvent = 'record-drag-over';
export const recordDropEvent = 'record-drop';
export const recordDropTargetAttribute = 'data-record-drop-target';

export interface RecordCarryDetail {
  ref: RecordRef;
  title: string;
  x: number;
  y: number;
}
