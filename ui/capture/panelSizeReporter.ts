// Keeps the panel window the size of the capsule: the shell element is
// measured on every size change and the window resized when the size moved
// by more than a pixel.

import { useEffect, type RefObject } from 'react';

export interface PanelSize {
  width: number;
  height: number;
}

/** The size to send for a measured box, or null when nothing should be sent. */
export function nextPanelSize(box: { width: number; height: number }, last: PanelSize): PanelSize | null {
  const width = Math.ceil(box.width);
  const height = Math.ceil(box.height);
  if (width <= 0 || height <= 0) return null;
  if (Math.abs(width - last.width) <= 1 && Math.abs(height - last.height) <= 1) return null;
  return { width, height };
}

export function usePanelSizeReporter(shell: RefObject<HTMLElement | null>, resize: (width: number, height: number) => unknown): void {
  useEffect(() => {
    const element = shell.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    let last: PanelSize = { width: 0, height: 0 };
    const observer = new ResizeObserver(() => {
      const next = nextPanelSize(element.getBoundingClientRect(), last);
      if (!next) return;
      last = next;
      void resize(next.width, next.height);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [shell, resize]);
}
