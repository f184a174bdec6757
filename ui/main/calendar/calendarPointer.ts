// What lies under the pointer in the calendar's views. Cells carry their day
// key as element data, all-day cells and hour columns a mark of their own,
// and items their key, so the place or item is found by walking up from the
// element there.

import type { CalendarItem, CalendarPlace } from './calendarTypes';
import { pxToMinutes } from './dragRules';

export const dayCellOf = (el: Element | null): HTMLElement | null => el?.closest<HTMLElement>('[data-day-key]') ?? null;

/** The place at a point of the window, or null over anything else. */
export function placeAt(x: number, y: number): CalendarPlace | null {
  const cell = dayCellOf(document.elementFromPoint(x, y));
  const dayKey = cell?.dataset.dayKey;
  if (!cell || !dayKey) return null;
  if (cell.dataset.hourColumn !== undefined) return { kind: 'time', dayKey, minutes: pxToMinutes(y - cell.getBoundingClientRect().top) };
  if (cell.dataset.allDay !== undefined) return { kind: 'all-day', dayKey };
  return { kind: 'day', dayKey };
}

/** The item an event's target belongs to, with its element. */
export function itemUnder(
  target: EventTarget | null,
  itemByKey: (key: string) => CalendarItem | undefined,
): { item: CalendarItem; el: HTMLElement } | null {
  const el = (target as Element | null)?.closest?.<HTMLElement>('[data-item-key]');
  const item = el?.dataset.itemKey ? itemByKey(el.dataset.itemKey) : undefined;
  return el && item ? { item, el } : null;
}
