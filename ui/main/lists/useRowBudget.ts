// A long list shows its first rows in the frame that opens the page and the
// rest right after, in a transition the person's input can interrupt, so
// switching to a page with hundreds of rows is not held up by the rows
// below the fold.

import { startTransition, useEffect, useState } from 'react';

// Enough to fill a tall window below the page's header.
export const firstFrameRows = 24;

/** Runs `work` once the frame being prepared now has been painted; answers a cancel. */
export function afterPaint(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(work, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

/** How many of `total` rows to render now. */
export function useRowBudget(total: number, first = firstFrameRows): number {
  const [all, setAll] = useState(false);
  const waiting = !all && total > first;
  useEffect(() => {
    if (!waiting) return;
    return afterPaint(() => startTransition(() => setAll(true)));
  }, [waiting]);
  return all ? total : Math.min(total, first);
}

/** The groups cut down to the first `budget` rows, in order; emptied groups keep their heading and count. */
export function withinBudget<G extends { items: readonly unknown[] }>(groups: readonly G[], budget: number): G[] {
  let left = budget;
  return groups.map((group) => {
    const take = Math.max(0, Math.min(left, group.items.length));
    left -= take;
    return take === group.items.length ? group : { ...group, items: group.items.slice(0, take) };
  });
}
