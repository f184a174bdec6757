// The calendar's three pointer gestures over whichever view is shown:
// creating a day span (`rangeCreate`), creating a time range
// (`timeRangeCreate`), and moving or resizing an item (`calendarDrag`).
// Cells carry their day key as element data, all-day cells and hour columns
// a mark of their own, so the place under the pointer is found by walking up
// from the element there.

import { useCallback, useEffect, useRef, useState, type MouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import type { GesturePreview } from './calendarPreview';
import type { CalendarItem, CalendarPlace, CalendarPoint, DropPlace } from './calendarTypes';
import {
  doubleClickRange,
  dropPlaceFor,
  extendRange,
  extendTimeRange,
  draftRange,
  minutesToPx,
  passedThreshold,
  previewDays,
  pxToMinutes,
  rangeSpan,
  releasedTimeRange,
  samePlace,
  startRange,
  startTimeRange,
  takeHold,
  type CalendarDrag,
  type RangeDraft,
  type TimeDraft,
} from './dragRules';


export interface GestureHandlers {
  /** Whether a press on an empty cell may start a new event (no popover or menu open). */
  mayCreate: boolean;
  itemByKey: (key: string) => CalendarItem | undefined;
  onCreateSpan: (startKey: string, endKey: string, point: CalendarPoint) => void;
  onCreateRange: (dayKey: string, startMinutes: number, endMinutes: number, point: CalendarPoint) => void;
  onDrop: (item: CalendarItem, drag: CalendarDrag, drop: DropPlace) => void;
  onSelect: (item: CalendarItem, rect: DOMRect) => void;
  onContextMenu: (item: CalendarItem, point: CalendarPoint) => void;
}

type Live =
  | { kind: 'range'; draft: RangeDraft; cell: DOMRect }
  | { kind: 'time'; draft: TimeDraft; column: HTMLElement }
  | { kind: 'drag'; item: CalendarItem; hold: CalendarDrag; x: number; y: number; started: boolean; drop: DropPlace };

const dayCellOf = (el: Element | null): HTMLElement | null => el?.closest<HTMLElement>('[data-day-key]') ?? null;

/** The place at a point of the window, or null over anything else. */
export function placeAt(x: number, y: number): CalendarPlace | null {
  const cell = dayCellOf(document.elementFromPoint(x, y));
  const dayKey = cell?.dataset.dayKey;
  if (!cell || !dayKey) return null;
  if (cell.dataset.hourColumn !== undefined) return { kind: 'time', dayKey, minutes: pxToMinutes(y - cell.getBoundingClientRect().top) };
  if (cell.dataset.allDay !== undefined) return { kind: 'all-day', dayKey };
  return { kind: 'day', dayKey };
}

export function useCalendarGestures(handlers: GestureHandlers) {
  const [preview, setPreview] = useState<GesturePreview | null>(null);
  const [dimKey, setDimKey] = useState<string | null>(null);
  const [gesturing, setGesturing] = useState(false);
  const live = useRef<Live | null>(null);
  const swallowClick = useRef(false);
  // Whether creating was allowed when each of the last two presses began,
  // read before a popover's own outside-press handler closes it.
  const pressAllowed = useRef<[boolean, boolean]>([false, false]);
  const latest = useRef(handlers);
  latest.current = handlers;
  const detach = useRef<(() => void) | null>(null);

  const end = useCallback(() => {
    detach.current?.();
    detach.current = null;
    live.current = null;
    document.documentElement.removeAttribute('data-dragging');
    document.body.style.removeProperty('user-select');
    setPreview(null);
    setDimKey(null);
    setGesturing(false);
  }, []);

  useEffect(() => {
    // The click that follows the release of a drag selects nothing and opens nothing.
    const swallow = (event: Event) => {
      if (!swallowClick.current) return;
      swallowClick.current = false;
      event.stopPropagation();
      event.preventDefault();
    };
    const notePress = () => {
      pressAllowed.current = [pressAllowed.current[1], latest.current.mayCreate];
    };
    document.addEventListener('click', swallow, true);
    document.addEventListener('pointerdown', notePress, true);
    return () => {
      document.removeEventListener('click', swallow, true);
      document.removeEventListener('pointerdown', notePress, true);
      end();
    };
  }, [end]);

  const move = (event: PointerEvent) => {
    const g = live.current;
    if (!g) return;
    switch (g.kind) {
      case 'range': {
        const place = placeAt(event.clientX, event.clientY);
        if (!place || place.kind === 'time') return;
        const draft = extendRange(g.draft, place.dayKey);
        if (draft === g.draft) return;
        g.draft = draft;
        if (draft.extended) setPreview({ kind: 'span', ...rangeSpan(draft) });
        return;
      }
      case 'time': {
        const draft = extendTimeRange(g.draft, pxToMinutes(event.clientY - g.column.getBoundingClientRect().top));
        if (draft === g.draft) return;
        g.draft = draft;
        if (draft.extended) setPreview({ kind: 'range', dayKey: draft.dayKey, ...draftRange(draft) });
        return;
      }
      case 'drag': {
        if (!g.started) {
          if (!passedThreshold(event.clientX - g.x, event.clientY - g.y)) return;
          g.started = true;
          document.body.style.setProperty('user-select', 'none');
          document.documentElement.setAttribute('data-dragging', g.hold.grip === 'resize-end' ? 'ns-resize' : 'grabbing');
          window.getSelection()?.removeAllRanges();
          setDimKey(g.item.ref.id);
          setGesturing(true);
        }
        const drop = dropPlaceFor(g.hold, g.item, placeAt(event.clientX, event.clientY), g.drop);
        if (samePlace(drop, g.drop)) return;
        g.drop = drop;
        setPreview({ kind: 'move', item: g.item, drop, ...previewDays(g.item, drop) });
        return;
      }
    }
  };

  const release = () => {
    const g = live.current;
    if (!g) return;
    const h = latest.current;
    end();
    switch (g.kind) {
      case 'range':
        if (g.draft.extended) {
          const { startKey, endKey } = rangeSpan(g.draft);
          h.onCreateSpan(startKey, endKey, { x: g.cell.left, y: g.cell.bottom + 6 });
        }
        return;
      case 'time': {
        const range = releasedTimeRange(g.draft);
        if (!range) return;
        const rect = g.column.getBoundingClientRect();
        h.onCreateRange(g.draft.dayKey, range.startMinutes, range.endMinutes, { x: rect.right + 8, y: rect.top + minutesToPx(range.startMinutes) });
        return;
      }
      case 'drag':
        if (!g.started) return;
        swallowClick.current = true;
        setTimeout(() => (swallowClick.current = false), 0);
        if (!samePlace(g.drop, g.hold.from)) h.onDrop(g.item, g.hold, g.drop);
        return;
    }
  };

  const begin = (next: Live) => {
    detach.current?.();
    live.current = next;
    if (next.kind !== 'drag') setGesturing(true);
    const onMove = (e: PointerEvent) => move(e);
    const onUp = (e: PointerEvent) => {
      if (e.button === 0) release();
    };
    const onOtherButton = (e: PointerEvent) => {
      if (e.button !== 0) end();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') end();
    };
    const onBlur = () => end();
    document.addEventListener('pointermove', onMove);
    document.addEventListener('pointerup', onUp);
    document.addEventListener('pointercancel', end);
    document.addEventListener('pointerdown', onOtherButton, true);
    document.addEventListener('keydown', onKey, true);
    window.addEventListener('blur', onBlur);
    detach.current = () => {
      document.removeEventListener('pointermove', onMove);
      document.removeEventListener('pointerup', onUp);
      document.removeEventListener('pointercancel', end);
      document.removeEventListener('pointerdown', onOtherButton, true);
      document.removeEventListener('keydown', onKey, true);
      window.removeEventListener('blur', onBlur);
    };
  };

  const itemAt = (target: EventTarget | null): { item: CalendarItem; el: HTMLElement } | null => {
    const el = (target as Element | null)?.closest?.<HTMLElement>('[data-item-key]');
    const item = el?.dataset.itemKey ? latest.current.itemByKey(el.dataset.itemKey) : undefined;
    return el && item ? { item, el } : null;
  };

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
