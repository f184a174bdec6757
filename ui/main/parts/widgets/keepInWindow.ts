// Keeps a box opened at a point (a menu, a sheet) inside the window: moved
// left by as much as it would run past the right edge, and lifted by as much
// as it would run past the bottom, never nearer than a margin to any edge.

import { useLayoutEffect, useState, type CSSProperties, type RefObject } from 'react';

/** Where a menu or sheet was opened, in window pixels. */
export interface MenuPoint {
  x: number;
  y: number;
}

/** The least gap to every window edge. */
export const windowMargin = 8;

function within(start: number, size: number, room: number): number {
  const furthest = room - size - windowMargin;
  return Math.max(windowMargin, Math.min(start, furthest));
}

/** Where a box of `size` opened at `point` stands inside a window of `room`. */
export function placeInWindow(
  point: MenuPoint,
  size: { width: number; height: number },
  room: { width: number; height: number },
): { left: number; top: number } {
  return { left: within(point.x, size.width, room.width), top: within(point.y, size.height, room.height) };
}

/** The fixed position of the box at `ref`, measured before it is painted and again whenever its size changes. */
export function useKeptInWindow(ref: RefObject<HTMLElement | null>, point: MenuPoint): CSSProperties {
  const { x, y } = point;
  const [place, setPlace] = useState({ left: x, top: y });
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => {
      const next = placeInWindow({ x, y }, { width: element.offsetWidth, height: element.offsetHeight }, { width: window.innerWidth, height: window.innerHeight });
      setPlace((old) => (old.left === next.left && old.top === next.top ? old : next));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref, x, y]);
  return { position: 'fixed', left: place.left, top: place.top };
}
