// A gesture from press to release: how a pointer move carries it on, what
// its release creates or drops, and the document listeners it needs while
// it lasts.

import type { GesturePreview } from './calendarPreview';
import { placeAt } from './calendarPointer';
import type { CalendarItem, CalendarPoint, DropPlace } from './calendarTypes';
import {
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

export type Live =
  | { kind: 'range'; draft: RangeDraft; cell: DOMRect }
  | { kind: 'time'; draft: TimeDraft; column: HTMLElement }
  | { kind: 'drag'; item: CalendarItem; hold: CalendarDrag; x: number; y: number; started: boolean; drop: DropPlace };

export interface GestureView {
  preview(preview: GesturePreview): void;
  /** A held item has moved far enough to be dragged. */
  dragStarted(item: CalendarItem): void;
}

/** Carries the gesture to the pointer; the preview changes only when the gesture does. */
export function followPointer(g: Live, event: PointerEvent, view: GestureView): void {
  switch (g.kind) {
    case 'range': {
      const place = placeAt(event.clientX, event.clientY);
      if (!place || place.kind === 'time') return;
      const draft = extendRange(g.draft, place.dayKey);
      if (draft === g.draft) return;
      g.draft = draft;
      if (draft.extended) view.preview({ kind: 'span', ...rangeSpan(draft) });
      return;
    }
    case 'time': {
      const draft = extendTimeRange(g.draft, pxToMinutes(event.clientY - g.column.getBoundingClientRect().top));
      if (draft === g.draft) return;
      g.draft = draft;
      if (draft.extended) view.preview({ kind: 'range', dayKey: draft.dayKey, ...draftRange(draft) });
      return;
    }
    case 'drag': {
      if (!g.started) {
        if (!passedThreshold(event.clientX - g.x, event.clientY - g.y)) return;
        g.started = true;
        document.body.style.setProperty('user-select', 'none');
        document.documentElement.setAttribute('data-dragging', g.hold.grip === 'resize-end' ? 'ns-resize' : 'grabbing');
        window.getSelection()?.removeAllRanges();
        view.dragStarted(g.item);
      }
      const drop = dropPlaceFor(g.hold, g.item, placeAt(event.clientX, event.clientY), g.drop);
      if (samePlace(drop, g.drop)) return;
      g.drop = drop;
      view.preview({ kind: 'move', item: g.item, drop, ...previewDays(g.item, drop) });
      return;
    }
  }
}

/** Creates what a released draft spans, or drops a dragged item; a drag's release also swallows the click after it. */
export function finishGesture(g: Live, h: GestureHandlers, swallowNextClick: () => void): void {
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
      swallowNextClick();
      if (!samePlace(g.drop, g.hold.from)) h.onDrop(g.item, g.hold, g.drop);
      return;
  }
}

/**
 * Listens to the document while a gesture lasts: moves carry it on, the
 * main button's release finishes it, and another button, a cancelled
 * pointer, Escape or leaving the window ends it. Returns the detach.
 */
export function listenWhileLive(on: { move(e: PointerEvent): void; release(): void; end(): void }): () => void {
  const { end } = on;
  const onMove = (e: PointerEvent) => on.move(e);
  const onUp = (e: PointerEvent) => {
    if (e.button === 0) on.release();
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
  return () => {
    document.removeEventListener('pointermove', onMove);
    document.removeEventListener('pointerup', onUp);
    document.removeEventListener('pointercancel', end);
    document.removeEventListener('pointerdown', onOtherButton, true);
    document.removeEventListener('keydown', onKey, true);
    window.removeEventListener('blur', onBlur);
  };
}
