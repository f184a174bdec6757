// Dragging sidebar rows, by pointer or keyboard. A pointer drag starts
// after 4 px; the row under the drag is the shown row whose centre is
// nearest the carried row's centre; sideways movement in 20 px steps changes
// a project's depth. From the keyboard, Space or Enter on a focused row picks
// it up, the up and down arrows choose the row to drop on, the left and
// right arrows change the depth, Space or Enter drops and Escape cancels.

import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type PointerEvent as ReactPointerEvent,
} from 'react';
import type { Project } from '../../shared/bindings';
import { shownRows, sidebarDropPlan, type SidebarDropPlan } from './sidebarDropPlan';
import { rowId, type SidebarRow } from '../data/sidebarRows';

export const dragStartPx = 4;
export const depthStepPx = 20;
export const sidebarRowAttribute = 'data-sidebar-row';

export interface SidebarDragState {
  carriedId: string;
  offsetY: number;
  depthStep: number;
  /** The row the carried one would be dropped on. */
  overId: string | null;
  byKeyboard: boolean;
}

interface Press {
  id: string;
  x: number;
  y: number;
  active: boolean;
  centres: Map<string, number>;
  /** The carried row's centre when the drag began. */
  start: number;
  overId: string | null;
  depthStep: number;
}

// The click that ends a drag would open the row's link: drop it, once.
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener('click', swallow, true);
  setTimeout(() => window.removeEventListener('click', swallow, true), 0);
}

export function useSidebarDrag(
  rows: readonly SidebarRow[],
  projects: readonly Project[],
  onDrop: (plan: SidebarDropPlan) => void,
) {
  const [drag, setDrag] = useState<SidebarDragState | null>(null);
  const latest = useRef({ rows, projects, onDrop });
  latest.current = { rows, projects, onDrop };
  const listRef = useRef<HTMLElement | null>(null);
  const stopRef = useRef<(() => void) | null>(null);

  useEffect(() => () => stopRef.current?.(), []);

  const measure = (): Map<string, number> => {
    const centres = new Map<string, number>();
    for (const el of listRef.current?.querySelectorAll<HTMLElement>(`[${sidebarRowAttribute}]`) ?? []) {
      const rect = el.getBoundingClientRect();
      centres.set(el.getAttribute(sidebarRowAttribute) ?? '', rect.top + rect.height / 2);
    }
    return centres;
  };

  const onPointerDown = useCallback((event: ReactPointerEvent, id: string) => {
    if (event.button !== 0 || (event.target as Element).closest('input, textarea')) return;
    stopRef.current?.();
    const press: Press = { id, x: event.clientX, y: event.clientY, active: false, centres: new Map(), start: 0, overId: null, depthStep: 0 };

    const move = (e: PointerEvent) => {
      const dx = e.clientX - press.x;
      const dy = e.clientY - press.y;
      if (!press.active) {
        if (Math.hypot(dx, dy) < dragStartPx) return;
        press.active = true;
        press.centres = measure();
        press.start = press.centres.get(press.id) ?? press.y;
      } else {
        // Rows move up when a carried folder hides its projects: measure them
        // again; the carried row itself is shifted by the drag.
        press.centres = measure();
      }
      const shown = new Set(shownRows(latest.current.rows, press.id).map(rowId));
      const centre = press.start + dy;
      let best: string | null = null;
      let bestDistance = Number.POSITIVE_INFINITY;
      for (const [rid, measured] of press.centres) {
        if (!shown.has(rid)) continue;
        const c = rid === press.id ? press.start : measured;
        const distance = Math.abs(c - centre);
        if (distance < bestDistance) [best, bestDistance] = [rid, distance];
      }
      if (best !== null) press.overId = best;
      press.depthStep = Math.round(dx / depthStepPx);
      setDrag({ carriedId: press.id, offsetY: dy, depthStep: press.depthStep, overId: press.overId, byKeyboard: false });
    };

    const stop = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', stop);
      stopRef.current = null;
      setDrag(null);
    };

    const up = () => {
      const wasActive = press.active;
      stop();
      if (!wasActive) return;
      swallowNextClick();
      const { rows: now, projects: all, onDrop: drop } = latest.current;
      const plan = sidebarDropPlan({
        rows: now,
        carriedId: press.id,
        overId: press.overId ?? press.id,
        depthStep: press.depthStep,
        projects: all,
      });
      if (plan) drop(plan);
    };

    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', stop);
    stopRef.current = stop;
  }, []);

  const dragRef = useRef(drag);
  dragRef.current = drag;

  const onKeyDown = useCallback((event: ReactKeyboardEvent, id: string) => {
    // Keys typed into a rename field, or meant for a row's buttons and links, are theirs.
    if (event.target !== event.currentTarget) return;
    const current = dragRef.current;
    const pick = event.key === ' ' || event.key === 'Enter';
    if (!current) {
      if (!pick) return;
      event.preventDefault();
      stopRef.current?.();
      setDrag({ carriedId: id, offsetY: 0, depthStep: 0, overId: id, byKeyboard: true });
      return;
    }
    if (!current.byKeyboard) return;
    event.preventDefault();
    const shown = shownRows(latest.current.rows, current.carriedId).map(rowId);
    const at = shown.indexOf(current.overId ?? current.carriedId);
    switch (event.key) {
      case 'ArrowDown':
      case 'ArrowUp': {
        const next = shown[Math.min(shown.length - 1, Math.max(0, at + (event.key === 'ArrowDown' ? 1 : -1)))];
        setDrag({ ...current, overId: next ?? current.overId });
        return;
      }
      case 'ArrowRight':
      case 'ArrowLeft':
        setDrag({ ...current, depthStep: current.depthStep + (event.key === 'ArrowRight' ? 1 : -1) });
        return;
      case 'Escape':
        setDrag(null);
        return;
      case ' ':
      case 'Enter': {
        setDrag(null);
        const { rows: now, projects: all, onDrop: drop } = latest.current;
        const plan = sidebarDropPlan({
          rows: now,
          carriedId: current.carriedId,
          overId: current.overId ?? current.carriedId,
          depthStep: current.depthStep,
          projects: all,
        });
        if (plan) drop(plan);
      }
    }
  }, []);

  return { drag, listRef, onPointerDown, onKeyDown };
}
