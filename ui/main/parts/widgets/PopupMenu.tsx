// A small menu at a point, kept inside the window: arrow keys cycle through
// its buttons, Escape or a press outside closes it.

import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useKeptInWindow, type MenuPoint } from './keepInWindow';

export type { MenuPoint } from './keepInWindow';

export type MenuEntry =
  | { kind: 'action'; label: string; onSelect: () => void; danger?: boolean }
  | { kind: 'current'; label: string }
  | { kind: 'separator' }
  | { kind: 'group'; label: string };

interface PopupMenuProps {
  label: string;
  point: MenuPoint;
  entries: readonly MenuEntry[];
  onClose: () => void;
}

export function PopupMenu({ label, point, entries, onClose }: PopupMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const place = useKeptInWindow(menuRef, point);

  const buttons = () => [...(menuRef.current?.querySelectorAll<HTMLButtonElement>('button:not([disabled])') ?? [])];

  useEffect(() => {
    buttons()[0]?.focus();
    const outside = (event: PointerEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) closeRef.current();
    };
    document.addEventListener('pointerdown', outside, true);
    return () => document.removeEventListener('pointerdown', outside, true);
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
      return;
    }
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    const list = buttons();
    if (list.length === 0) return;
    const at = list.indexOf(document.activeElement as HTMLButtonElement);
    const step = event.key === 'ArrowDown' ? 1 : -1;
    list[(at + step + list.length) % list.length]?.focus();
  };

  return (
    <div
      ref={menuRef}
      className="popup-menu"
      role="menu"
      aria-label={label}
      style={place}
      onKeyDown={onKeyDown}
    >
      {entries.map((entry, i) => {
        switch (entry.kind) {
          case 'action':
            return (
              <button
                key={i}
                type="button"
                role="menuitem"
                className={entry.danger ? 'popup-menu-item danger' : 'popup-menu-item'}
                onClick={() => {
                  onClose();
                  entry.onSelect();
                }}
              >
                {entry.label}
              </button>
            );
          case 'current':
            return (
              <button key={i} type="button" role="menuitem" className="popup-menu-item current" disabled aria-current="true">
                <span aria-hidden="true">✓ </span>
                {entry.label}
              </button>
            );
          case 'separator':
            return <div key={i} role="separator" className="popup-menu-separator" />;
          case 'group':
            return (
              <div key={i} className="popup-menu-group" role="presentation">
                {entry.label}
              </div>
            );
        }
      })}
    </div>
  );
}
