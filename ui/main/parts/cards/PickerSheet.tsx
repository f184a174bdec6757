// A small searchable sheet at a point, kept inside the window, for choosing
// people, tags or a project.
// Picking keeps it open; its owner closes it when it wants.

import { Check, Plus } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { MenuPoint } from '../widgets/PopupMenu';
import { useKeptInWindow } from '../widgets/keepInWindow';

export interface PickerOption {
  id: string;
  label: string;
}

export interface PickerSheetProps {
  placeholder: string;
  point: MenuPoint;
  options: readonly PickerOption[];
  chosen: readonly string[];
  onPick: (id: string) => void;
  onCreate?: (name: string) => void;
  onClose: () => void;
}

/** What the sheet lists for a query: the matching options and whether it offers to create one. */
export function pickerRows(options: readonly PickerOption[], query: string, canCreate: boolean) {
  const wanted = query.trim().toLowerCase();
  const listed = options.filter((o) => o.label.toLowerCase().includes(wanted));
  const createName = canCreate && wanted !== '' && !options.some((o) => o.label.toLowerCase() === wanted) ? query.trim() : null;
  return { listed, createName };
}

export const pickerEmptyText = '还没有可选的。';

export function PickerSheet({ placeholder, point, options, chosen, onPick, onCreate, onClose }: PickerSheetProps) {
  const [query, setQuery] = useState('');
  const sheetRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const place = useKeptInWindow(sheetRef, point);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    inputRef.current?.focus();
    const outside = (event: PointerEvent) => {
      if (!sheetRef.current?.contains(event.target as Node)) closeRef.current();
    };
    document.addEventListener('pointerdown', outside, true);
    return () => document.removeEventListener('pointerdown', outside, true);
  }, []);

  const { listed, createName } = pickerRows(options, query, onCreate !== undefined);

  const create = (name: string) => {
    onCreate?.(name);
    setQuery('');
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      onClose();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (createName !== null) create(createName);
      else if (listed[0]) {
        onPick(listed[0].id);
        setQuery('');
      }
    }
  };

  return (
    <div
      ref={sheetRef}
      className="picker-sheet"
      role="dialog"
      aria-label={placeholder}
      style={place}
      onKeyDown={onKeyDown}
      onClick={(event) => event.stopPropagation()}
      onContextMenu={(event) => event.stopPropagation()}
    >
      <input
        ref={inputRef}
        className="picker-search"
        type="search"
        placeholder={placeholder}
        aria-label={placeholder}
        value={query}
        onChange={(event) => setQuery(event.target.value)}
      />
      <ul className="picker-options">
        {createName !== null && (
          <li>
            <button type="button" className="picker-option create" onClick={() => create(createName)}>
              <Plus size={14} aria-hidden="true" />
              {`新建「${createName}」`}
            </button>
          </li>
        )}
        {listed.map((option) => {
          const isChosen = chosen.includes(option.id);
          return (
            <li key={option.id}>
              <button
                type="button"
                className="picker-option"
                aria-pressed={isChosen}
                onClick={() => onPick(option.id)}
              >
                <span className="picker-tick" aria-hidden="true">
                  {isChosen && <Check size={14} />}
                </span>
                {option.label}
              </button>
            </li>
          );
        })}
      </ul>
      {listed.length === 0 && createName === null && <p className="picker-empty">{pickerEmptyText}</p>}
    </div>
  );
}
