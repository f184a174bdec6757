// Carrying a record row onto a drop target with the pointer. A press on the
// row only watches; once the pointer has gone 4 px the row is carried, the
// target under the pointer hears it come and go, and letting go over a
// target drops the record there. The click that follows a carry is
// swallowed so a drop never also opens what is under the pointer.

import type { PointerEvent as ReactPointerEvent } from 'react';
import type { RecordRef } from '../../data/records';
import {
  dragHomeAttribute,
  dragThroughAttribute,
  recordCarryEvent,
  recordDragOverEvent,
  recordDropEvent,
  recordDropTargetAttribute,
  type RecordCarryDetail,
  type RecordDragOverDetail,
  type RecordDropDetail,
} from './recordCarryEvents';

export const carryThresholdPx = 4;

// Presses here belong to the control, not to the row.
const ownPressSelector = 'a[href], button, input, textarea, select, [contenteditable]:not([contenteditable="false"])';

type Press = Pick<PointerEvent, 'button' | 'clientX' | 'clientY' | 'target'> & { currentTarget: EventTarget | null };

function ownsPress(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const control = target.closest(ownPressSelector) ?? (target instanceof HTMLElement && target.isContentEditable ? target : null);
  return control !== null && !control.hasAttribute(dragThroughAttribute);
}

function dropTargetAt(x: number, y: number): HTMLElement | null {
  const hit = document.elementFromPoint(x, y);
  return hit?.closest<HTMLElement>(`[${recordDropTargetAttribute}]`) ?? null;
}

function announce(detail: RecordCarryDetail | null): void {
  window.dispatchEvent(new CustomEvent<RecordCarryDetail | null>(recordCarryEvent, { detail }));
}

function tellOver(target: HTMLElement, over: boolean): void {
  target.dispatchEvent(new CustomEvent<RecordDragOverDetail>(recordDragOverEvent, { detail: { over } }));
}

// Text selection is off while a row is carried, as the document had it before.
let savedUserSelect: string | null = null;
function selectionOff(): void {
  savedUserSelect = document.body.style.userSelect;
  document.body.style.userSelect = 'none';
  window.getSelection()?.removeAllRanges();
}
function selectionOn(): void {
  document.body.style.userSelect = savedUserSelect ?? '';
  savedUserSelect = null;
}

/** Swallows the next click anywhere; the swallowing ends on the next turn of the event loop. */
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    window.removeEventListener('click', swallow, true);
  };
  window.addEventListener('click', swallow, true);
  setTimeout(() => window.removeEventListener('click', swallow, true), 0);
}

/** Ends the carry under way, if any, without a drop. */
let endCurrent: (() => void) | null = null;

function watch(press: Press, pressEvent: Event | null, ref: RecordRef, title: string): void {
  endCurrent?.();
  const row = press.currentTarget instanceof Element ? press.currentTarget : null;
  const homeElement = row?.closest(`[${dragHomeAttribute}]`) ?? row;
  const home = homeElement?.getBoundingClientRect() ?? null;
  const startX = press.clientX;
  const startY = press.clientY;
  let carrying = false;
  let target: HTMLElement | null = null;

  const follow = (x: number, y: number) => {
    const next = dropTargetAt(x, y);
    const sideways = home !== null && (x < home.left || x > home.right);
    announce(next !== null || sideways ? { ref, title, x, y } : null);
    if (next !== target) {
      if (target) tellOver(target, false);
      if (next) tellOver(next, true);
      target = next;
    }
  };

  const onMove = (event: PointerEvent) => {
    if (!carrying) {
      if (Math.hypot(event.clientX - startX, event.clientY - startY) < carryThresholdPx) return;
      carrying = true;
      selectionOff();
    }
    follow(event.clientX, event.clientY);
  };

  const onUp = (event: PointerEvent) => {
    if (!carrying) return end();
    swallowNextClick();
    const dropOn = dropTargetAt(event.clientX, event.clientY);
    end();
    dropOn?.dispatchEvent(new CustomEvent<RecordDropDetail>(recordDropEvent, { detail: { ref } }));
  };

  const onOtherPress = (event: PointerEvent) => {
    // The press that started watching passes the window on its way up.
    if (event !== pressEvent) end();
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') end();
  };
  const onCancel = () => end();

  function end() {
    window.removeEventListener('pointermove', onMove);
    window.removeEventListener('pointerup', onUp);
    window.removeEventListener('pointercancel', onCancel);
    window.removeEventListener('pointerdown', onOtherPress);
    window.removeEventListener('blur', onCancel);
    window.removeEventListener('keydown', onKey);
    if (endCurrent === end) endCurrent = null;
    if (!carrying) return;
    carrying = false;
    selectionOn();
    if (target) tellOver(target, false);
    target = null;
    announce(null);
  }

  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onUp);
  window.addEventListener('pointercancel', onCancel);
  window.addEventListener('pointerdown', onOtherPress);
  window.addEventListener('blur', onCancel);
  window.addEventListener('keydown', onKey);
  endCurrent = end;
}

/**
 * The press handler a record row puts on itself (`onPointerDown`) so it can
 * be carried onto a drop target.
 */
export function recordCarry(ref: RecordRef, title: string) {
  return (event: ReactPointerEvent<Element> | PointerEvent): void => {
    if (event.button !== 0) return;
    if (ownsPress(event.target)) return;
    const native = 'nativeEvent' in event ? event.nativeEvent : event;
    watch(event, native, ref, title);
  };
}
