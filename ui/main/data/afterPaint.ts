// Work that must not hold up the frame being prepared: it runs once that
// frame has been painted.

import { useEffect, useState } from 'react';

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

/**
 * False until a frame has been painted since `ready` first held, and true
 * from then on: what it guards first shows one frame after the rest, and
 * is never held back again.
 */
export function usePaintedSince(ready: boolean): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => (ready && !painted ? afterPaint(() => setPainted(true)) : undefined), [ready, painted]);
  return painted;
}
