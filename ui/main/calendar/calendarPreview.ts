// What a gesture in progress draws over the views: the draft of a new event,
// or the item being moved at its drop place.

import type { CalendarItem, DropPlace } from './calendarTypes';

export type GesturePreview =
  | { kind: 'span'; startKey: string; endKey: string }
  | { kind: 'range'; dayKey: string; startMinutes: number; endMinutes: number }
  | { kind: 'move'; item: CalendarItem; drop: DropPlace; startKey: string; endKey: string };

/** Whether a preview lies on any of these days. */
export function previewTouches(preview: GesturePreview | null, firstKey: string, lastKey: string): boolean {
  if (preview === null) return false;
  const [start, end] =
    preview.kind === 'range' ? [preview.dayKey, preview.dayKey] : [preview.startKey, preview.endKey];
  return start <= lastKey && end >= firstKey;
}
