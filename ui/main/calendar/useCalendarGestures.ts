// The calendar's three pointer gestures over whichever view is shown:
// creating a day span (`rangeCreate`), creating a time range
// (`timeRangeCreate`), and moving or resizing an item (`calendarDrag`).
// A press on an item holds it; a press on an empty cell starts a draft;
// a double click creates at once; a click selects and a right click opens
// the item's menu.

import { useEffect, useRef, type MouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { dayCellOf, itemUnder } from './calendarPointer';
import { doubleClickRange, minutesToPx, pxToMinutes, startRange, startTimeRange, takeHold } from './dragRules';
import type { GestureHandlers } from './liveGesture';
import { useLiveGesture } from './useLiveGesture';

export type { GestureHandlers } from './liveGesture';

/**
 * Whether creating was allowed when each of the last two presses began,
 * read before a popover's own outside-press handler closes it.
 */
function usePressesAllowed(latest: { readonly current: GestureHandlers }) {
  const pressAllowed = useRef<[boolean, boolean]>([false, false]);
  useEffect(() => {
    const notePress = () => {
      pressAllowed.current = [pressAllowed.current[1], latest.current.mayCreate];
    };
    document.addEventListener('pointerdown', notePress, true);
    return () => document.removeEventListener('pointerdown', notePress, true);
  }, [latest]);
  return pressAllowed;
}

export function useCalendarGestures(handlers: GestureHandlers) {
  const latest = useRef(handlers);
  latest.current = handlers;
  const { preview, dimKey, gesturing, begin } = useLiveGesture(latest);
  const pressAllowed = usePressesAllowed(latest);
  const itemAt = (target: EventTarget | null) => itemUnder(target, latest.current.itemByKey);

  const onPointerDown = (event: ReactPointerEvent) => {
    if (event.button !== 0) return;
    const target = event.target as Element;
    const hit = itemAt(target);
    if (hit) {
      const rect = hit.el.getBoundingClientRect();
      const hold = takeHold(hit.item, event.clientY - rect.top, rect.height);
      begin({ kind: 'drag', item: hit.item, hold, x: event.clientX, y: event.clientY, started: false, drop: hold.from });
      return;
    }
    if (target.closest('button') || !pressAllowed.current[1]) return;
    const cell = dayCellOf(target);
    const dayKey = cell?.dataset.dayKey;
    if (!cell || !dayKey) return;
    if (cell.dataset.hourColumn !== undefined) {
      const minutes = pxToMinutes(event.clientY - cell.getBoundingClientRect().top);
      begin({ kind: 'time', draft: startTimeRange(dayKey, minutes), column: cell });
    } else {
      begin({ kind: 'range', draft: startRange(dayKey), cell: cell.getBoundingClientRect() });
    }
  };

  const onDoubleClick = (event: MouseEvent) => {
    const target = event.target as Element;
    const [first, second] = pressAllowed.current;
    if (itemAt(target) || target.closest('button') || !first || !second || !latest.current.mayCreate) return;
    const cell = dayCellOf(target);
    const dayKey = cell?.dataset.dayKey;
    if (!cell || !dayKey) return;
    const rect = cell.getBoundingClientRect();
    if (cell.dataset.hourColumn !== undefined) {
      const { startMinutes, endMinutes } = doubleClickRange(pxToMinutes(event.clientY - rect.top));
      latest.current.onCreateRange(dayKey, startMinutes, endMinutes, { x: rect.right + 8, y: rect.top + minutesToPx(startMinutes) });
    } else {
      latest.current.onCreateSpan(dayKey, dayKey, { x: rect.left, y: rect.bottom + 6 });
    }
  };

  const onClick = (event: MouseEvent) => {
    const hit = itemAt(event.target);
    if (hit) latest.current.onSelect(hit.item, hit.el.getBoundingClientRect());
  };

  const onContextMenu = (event: MouseEvent) => {
    const hit = itemAt(event.target);
    if (!hit) return;
    event.preventDefault();
    latest.current.onContextMenu(hit.item, { x: event.clientX, y: event.clientY });
  };

  return { preview, dimKey, gesturing, rootHandlers: { onPointerDown, onDoubleClick, onClick, onContextMenu } };
}
