// Makes an element a place a carried record can be dropped on.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { RecordRef } from '../../data/records';
import { recordDragOverEvent, recordDropEvent, recordDropTargetAttribute } from './recordCarryEvents';

export function useRecordDropTarget(onDrop: (ref: RecordRef) => void) {
  const [hovered, setHovered] = useState(false);
  const [element, setElement] = useState<HTMLElement | null>(null);
  const dropRef = useRef(onDrop);
  dropRef.current = onDrop;

  useEffect(() => {
    if (!element) return;
    const over = (event: Event) => setHovered(Boolean((event as CustomEvent<{ over: boolean }>).detail?.over));
    const drop = (event: Event) => {
      setHovered(false);
      const ref = (event as CustomEvent<{ ref: RecordRef }>).detail?.ref;
      if (ref) dropRef.current(ref);
    };
    element.setAttribute(recordDropTargetAttribute, '');
    element.addEventListener(recordDragOverEvent, over);
    element.addEventListener(recordDropEvent, drop);
    return () => {
      element.removeAttribute(recordDropTargetAttribute);
      element.removeEventListener(recordDragOverEvent, over);
      element.removeEventListener(recordDropEvent, drop);
      setHovered(false);
    };
  }, [element]);

  const ref = useCallback((node: HTMLElement | null) => setElement(node), []);
  return { ref, hovered };
}
