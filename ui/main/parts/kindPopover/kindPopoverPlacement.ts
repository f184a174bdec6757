// Where the kind popover stands: at the point, kept inside the window.

import type { MenuPoint } from '../widgets/PopupMenu';

/** The width the popover is laid out for. */
export const kindPopoverWidth = 420;
/** The least gap to every window edge. */
export const kindPopoverMargin = 8;

/** The left edge: the point's x, no nearer than the margin to either side. */
export function kindPopoverLeft(x: number, windowWidth: number): number {
  const rightmost = windowWidth - kindPopoverWidth - kindPopoverMargin;
  return Math.max(kindPopoverMargin, Math.min(x, rightmost));
}

/**
 * The top edge once the popover's height is known: lifted by as much as its
 * bottom would come nearer than the margin to the window's bottom, but never
 * above the margin below the window's top.
 */
export function kindPopoverTop(y: number, height: number, windowHeight: number): number {
  const overflow = y + height + kindPopoverMargin - windowHeight;
  const lift = Math.min(Math.max(0, overflow), Math.max(0, y - kindPopoverMargin));
  return y - lift;
}

export function kindPopoverPlacement(
  point: MenuPoint,
  height: number,
  window: { width: number; height: number },
): { left: number; top: number } {
  return { left: kindPopoverLeft(point.x, window.width), top: kindPopoverTop(point.y, height, window.height) };
}
