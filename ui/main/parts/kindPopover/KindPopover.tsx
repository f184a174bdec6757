// One record's card, opened, beside the point it was made at, with the
// choice of whether it is an event or a task.

import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { RecordEntry, RecordKind } from '../../data/records';
import type { MenuPoint } from '../widgets/PopupMenu';
import { kindPopoverPlacement } from './kindPopoverPlacement';
import { RecordList } from '../recordList/RecordList';
import '../recordList/lists.css';
import { useLiveEntry } from '../rows/useLiveEntry';

export interface KindPopoverProps {
  entry: RecordEntry;
  point: MenuPoint;
  /** Project names by identifier, for the card's badge. */
  projectNames: ReadonlyMap<string, string>;
  /** Offered when given: the owner changes the record's kind. */
  onChangeKind?: (kind: RecordKind) => void;
  onClose: () => void;
  /** Called on Escape instead of closing, when given. */
  onEscape?: () => void;
}

const offeredKinds: readonly { kind: RecordKind; label: string }[] = [
  { kind: 'event', label: '事件' },
  { kind: 'task', label: '任务' },
];

export function KindPopover({ entry: given, point, projectNames, onChangeKind, onClose, onEscape }: KindPopoverProps) {
  const entry = useLiveEntry(given);
  const boxRef = useRef<HTMLDivElement>(null);
  const [top, setTop] = useState(point.y);
  const left = kindPopoverPlacement(point, 0, { width: window.innerWidth, height: window.innerHeight }).left;
  const latest = useRef({ onClose, onEscape });
  latest.current = { onClose, onEscape };

  // Placed before it is painted, and again whenever its content changes its
  // height (the card's rows may be drawn a frame after the popover).
  useLayoutEffect(() => {
    const box = boxRef.current;
    const place = () => {
      const height = box?.getBoundingClientRect().height ?? 0;
      setTop(kindPopoverPlacement(point, height, { width: window.innerWidth, height: window.innerHeight }).top);
    };
    place();
    if (!box || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(place);
    observer.observe(box);
    return () => observer.disconnect();
  }, [point]);

  useEffect(() => {
    const outside = (event: PointerEvent) => {
      if (!boxRef.current?.contains(event.target as Node)) latest.current.onClose();
    };
    // A menu, sheet or field inside that handled Escape itself keeps the popover.
    const escape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const { onEscape: escaped, onClose: close } = latest.current;
      if (escaped) escaped();
      else close();
    };
    document.addEventListener('pointerdown', outside, true);
    window.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('pointerdown', outside, true);
      window.removeEventListener('keydown', escape);
    };
  }, []);

  return (
    <div ref={boxRef} className="kind-popover" role="dialog" aria-label="记录" style={{ position: 'fixed', left, top }}>
      {onChangeKind && (
        <div className="kind-choice" role="group" aria-label="这是什么">
          {offeredKinds.map(({ kind, label }) => (
            <button key={kind} type="button" aria-pressed={entry.kind === kind} onClick={() => onChangeKind(kind)}>
              {label}
            </button>
          ))}
        </div>
      )}
      <RecordList groups={[{ key: 'all', label: null, items: [entry] }]} projectNames={projectNames} openCards withoutTimeline />
    </div>
  );
}
