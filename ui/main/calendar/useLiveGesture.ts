// The gesture in progress and what it draws: its preview, the item it dims
// and whether a gesture is on. Ending it, by release or otherwise, takes its
// listeners and marks off the document; a drag's release swallows the click
// that follows it.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { GesturePreview } from './calendarPreview';
import type { CalendarItem } from './calendarTypes';
import { finishGesture, followPointer, listenWhileLive, type GestureHandlers, type Live } from './liveGesture';

export function useLiveGesture(latest: { readonly current: GestureHandlers }) {
  const [preview, setPreview] = useState<GesturePreview | null>(null);
  const [dimKey, setDimKey] = useState<string | null>(null);
  const [gesturing, setGesturing] = useState(false);
  const live = useRef<Live | null>(null);
  const swallowClick = useRef(false);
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
    document.addEventListener('click', swallow, true);
    return () => {
      document.removeEventListener('click', swallow, true);
      end();
    };
  }, [end]);

  const begin = useCallback(
    (next: Live) => {
      const view = {
        preview: setPreview,
        dragStarted: (item: CalendarItem) => {
          setDimKey(item.ref.id);
          setGesturing(true);
        },
      };
      const move = (event: PointerEvent) => {
        if (live.current) followPointer(live.current, event, view);
      };
      const release = () => {
        const g = live.current;
        if (!g) return;
        const h = latest.current;
        end();
        finishGesture(g, h, () => {
          swallowClick.current = true;
          setTimeout(() => (swallowClick.current = false), 0);
        });
      };
      detach.current?.();
      live.current = next;
      if (next.kind !== 'drag') setGesturing(true);
      detach.current = listenWhileLive({ move, release, end });
    },
    [latest, end],
  );

  return { preview, dimKey, gesturing, begin };
}
