// Windowing for a list of record rows: only the rows inside the scroller's
// view, and a few on either side, are in the page, each placed at its own
// offset inside a list as tall as all rows together, so the scroller's extent
// (and every row) is there from the first frame. Several lists can share one
// scroller: each finds where it starts inside the scroller's content and
// windows itself against that.

import { observeElementRect, useVirtualizer, type Range, type VirtualItem, type Virtualizer } from '@tanstack/react-virtual';
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';

const noItems: ReturnType<Virtualizer<HTMLElement, HTMLElement>['getVirtualItems']> = [];

/** A folded row's height, until the row has been measured; the folded card's style gives it exactly this. */
export const foldedRowHeight = 34;
/**
 * Rows kept in the page beyond each edge of the view: a view's height of
 * them, so that a step of a whole page (Page Down, a long wheel turn) lands
 * on rows already drawn rather than on a blank band until the list catches
 * up a frame or two later.
 */
function overscanRows(): number {
  const view = typeof window === 'undefined' ? 0 : window.innerHeight;
  return Math.max(8, Math.ceil(view / foldedRowHeight));
}

/**
 * The nearest ancestor that scrolls, else the document's scroller. A list
 * inside a box fixed to the window (a popover) moves with no ancestor, so
 * the window itself is its view.
 */
export function scrollParentOf(element: Element | null): HTMLElement | null {
  for (let at = element?.parentElement ?? null; at; at = at.parentElement) {
    const style = getComputedStyle(at);
    if (style.overflowY === 'auto' || style.overflowY === 'scroll' || style.overflowY === 'overlay') return at;
    if (style.position === 'fixed') break;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/** Where `list` starts inside the scrolled content of `scroller`. */
function offsetWithin(list: HTMLElement, scroller: HTMLElement): number {
  const top = scroller === document.scrollingElement ? 0 : scroller.getBoundingClientRect().top;
  return list.getBoundingClientRect().top - top + scroller.scrollTop;
}

/**
 * The list's offset inside its scroller, measured when the list comes and
 * whenever the scroller's content changes size (a group above growing, a bar
 * appearing over the list). Not after every render: that would force a
 * layout on every scroll step.
 */
function useScrollMargin(list: RefObject<HTMLElement | null>, scroller: HTMLElement | null): number | null {
  const [margin, setMargin] = useState<number | null>(null);
  const measure = useCallback(() => {
    if (!list.current || !scroller) return;
    const next = Math.round(offsetWithin(list.current, scroller));
    setMargin((old) => (old === next ? old : next));
  }, [list, scroller]);
  useLayoutEffect(() => {
    measure();
    if (!scroller || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    for (const child of scroller.children) observer.observe(child);
    return () => observer.disconnect();
  }, [scroller, measure]);
  return margin;
}

/**
 * Whether a list starting at `margin` and `height` tall lies within reach of
 * the scroller's view (a few rows beyond either edge). A list wholly outside
 * draws no rows: a page may hold many lists, and the virtualizer alone would
 * still draw the first few rows of each.
 */
function useNearView(scroller: HTMLElement | null, margin: number | null, height: number): boolean {
  const [near, setNear] = useState(false);
  useLayoutEffect(() => {
    if (!scroller || margin === null) return;
    const reach = overscanRows() * foldedRowHeight;
    const check = () => {
      const top = scroller.scrollTop;
      const view = scroller === document.scrollingElement ? window.innerHeight : scroller.clientHeight || window.innerHeight;
      setNear(margin + height + reach > top && margin - reach < top + view);
    };
    check();
    scroller.addEventListener('scroll', check, { passive: true });
    return () => scroller.removeEventListener('scroll', check);
  }, [scroller, margin, height]);
  return near;
}

// A scroller that has not been laid out yet (hidden, or a page without
// layout) is taken as one window high, so a list still shows its first rows.
const observeScrollerRect: typeof observeElementRect = (instance, cb) =>
  observeElementRect(instance, (rect) => cb(rect.height > 0 ? rect : { width: rect.width, height: window.innerHeight }));

/**
 * A row's height from the size its observer reports after layout. A row just
 * drawn has no report yet: it counts at its last known height, or as
 * estimated, rather than forcing a layout of the page for every row that
 * comes in.
 */
const measureRow = (element: HTMLElement, entry: ResizeObserverEntry | undefined, instance: Virtualizer<HTMLElement, HTMLElement>) => {
  const box = entry?.borderBoxSize?.[0];
  if (box) return Math.round(box.blockSize);
  const index = instance.indexFromElement(element);
  return instance.itemSizeCache.get(instance.options.getItemKey(index)) ?? instance.options.estimateSize(index);
};

const foldedEstimate = () => foldedRowHeight;

/** Rows that come into a window already drawn are made this many a frame. */
const rowsPerFrame = 10;

/**
 * The rows of `items` to draw now; rows already drawn stay. Of a list's first
 * rows, and of a list that changed, those in the view are drawn at once and
 * the rest on the frames after. When the window moves over the same rows, the
 * rows that come in are made at most `rowsPerFrame` a frame, those in the
 * view before those beyond its edges: a window that jumps (the scroller
 * dragged, or put at the end) would otherwise make a frame's worth of rows
 * many times over in one frame.
 */
function useRowsByFrame(
  items: VirtualItem[],
  keyOf: (index: number) => string,
  view: { startIndex: number; endIndex: number } | null,
  keep: number | null,
): VirtualItem[] {
  const shown = useRef<{ keys: Set<VirtualItem['key']>; keyOf: (index: number) => string } | null>(null);
  const [, again] = useState(0);
  const before = shown.current;
  const away = (index: number) => (view === null ? 0 : index < view.startIndex ? view.startIndex - index : Math.max(0, index - view.endIndex));
  const had = (item: VirtualItem) => before?.keys.has(item.key) === true || item.index === keep;
  const fresh = items.filter((item) => !had(item));
  let drawn = items;
  if (before === null || before.keys.size === 0 || before.keyOf !== keyOf) {
    // A list drawn anew or changed: the rows in view now, the others on the frames after.
    if (fresh.some((item) => away(item.index) > 0)) drawn = items.filter((item) => had(item) || away(item.index) === 0);
  } else if (fresh.length > rowsPerFrame) {
    const now = new Set(fresh.sort((a, b) => away(a.index) - away(b.index)).slice(0, rowsPerFrame).map((item) => item.key));
    drawn = items.filter((item) => had(item) || now.has(item.key));
  }
  const waiting = drawn.length < items.length;
  useLayoutEffect(() => {
    shown.current = { keys: new Set(drawn.map((item) => item.key)), keyOf };
    if (!waiting) return;
    const frame = requestAnimationFrame(() => again((n) => n + 1));
    return () => cancelAnimationFrame(frame);
  });
  return drawn;
}

export interface WindowedRows<L extends HTMLElement = HTMLUListElement> {
  virtualizer: Virtualizer<HTMLElement, HTMLElement>;
  /** The list element to attach: its position decides the window. */
  listRef: RefObject<L | null>;
  /** The height of all rows together. */
  height: number;
  /**
   * The rows to draw. None until the list knows where it stands: a list far
   * down the page would otherwise take itself for the top one and draw its
   * first rows, for nothing, before its first frame.
   */
  items: ReturnType<Virtualizer<HTMLElement, HTMLElement>['getVirtualItems']>;
  /** A row's offset from the list's top. */
  topOf: (start: number) => number;
}

/**
 * The window's edges move by whole blocks of this many rows. Every row that
 * comes in or goes makes the engine paint again the part of the list it sits
 * in, a band far taller than the row; rows that come a block at a time cost
 * that once a block instead of once a row.
 */
export const windowStep = 32;

/**
 * The first and last row to keep in the page: the view and `overscan` rows
 * beyond each edge, widened outwards to whole blocks of `windowStep` rows.
 */
export function steppedWindow(range: Pick<Range, 'startIndex' | 'endIndex' | 'overscan' | 'count'>): { from: number; to: number } {
  const from = Math.floor(Math.max(0, range.startIndex - range.overscan) / windowStep) * windowStep;
  const to = Math.min(range.count - 1, (Math.floor((range.endIndex + range.overscan) / windowStep) + 1) * windowStep - 1);
  return { from, to };
}

/**
 * Windows `count` rows keyed by `keyOf`; the row at `keep` (a row being
 * dragged) stays in the page wherever the view is. A row counts as
 * `estimate` tall (folded, unless given) until it has been drawn and measured.
 */
export function useWindowedRows<L extends HTMLElement = HTMLUListElement>(
  count: number,
  keyOf: (index: number) => string,
  keep: number | null = null,
  estimate: (index: number) => number = foldedEstimate,
): WindowedRows<L> {
  const listRef = useRef<L>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  useLayoutEffect(() => {
    setScroller(scrollParentOf(listRef.current));
  }, []);
  const scrollMargin = useScrollMargin(listRef, scroller);
  const keepRef = useRef(keep);
  keepRef.current = keep;
  const rangeExtractor = useCallback((range: Range) => {
    const kept = keepRef.current;
    const { from, to } = steppedWindow(range);
    const indexes: number[] = [];
    if (kept !== null && kept >= 0 && kept < from) indexes.push(kept);
    for (let i = from; i <= to; i++) indexes.push(i);
    if (kept !== null && kept > to && kept < range.count) indexes.push(kept);
    return indexes;
  }, []);

  const virtualizer = useVirtualizer<HTMLElement, HTMLElement>({
    count,
    getScrollElement: () => scroller,
    estimateSize: estimate,
    getItemKey: keyOf,
    overscan: overscanRows(),
    scrollMargin: scrollMargin ?? 0,
    rangeExtractor,
    observeElementRect: observeScrollerRect,
    measureElement: measureRow,
    // Scrolling redraws on the next turn with everything else, not inside the scroll event.
    useFlushSync: false,
    initialRect: { width: 0, height: typeof window === 'undefined' ? 0 : window.innerHeight },
  });
  const height = virtualizer.getTotalSize();
  const near = useNearView(scroller, scrollMargin, height);
  const margin = scrollMargin ?? 0;
  const all = scrollMargin === null ? noItems : virtualizer.getVirtualItems();
  // The same list while the window stays, so that what is drawn from it is not drawn again.
  // Out of reach, the list keeps only a row being dragged.
  const items = useMemo(() => (near ? all : all.filter((item) => item.index === keep)), [near, all, keep]);
  const drawn = useRowsByFrame(items, keyOf, virtualizer.range, keep);
  return {
    virtualizer,
    listRef,
    height,
    items: drawn,
    topOf: (start) => start - margin,
  };
}
