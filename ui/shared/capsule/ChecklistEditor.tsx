// A card's checklist: tick rows off, Enter adds a row after a filled one
// and removes a blank one.

import { useEffect, useRef } from 'react';
import type { ChecklistEntry } from '../captureSession/types';

export interface ChecklistEditorProps {
  entries: ChecklistEntry[];
  onChange: (entries: ChecklistEntry[]) => void;
}

export function ChecklistEditor(props: ChecklistEditorProps) {
  const { entries, onChange } = props;
  const inputs = useRef(new Map<string, HTMLInputElement>());
  const focusNext = useRef<string | null>(null);

  useEffect(() => {
    const id = focusNext.current;
    if (id === null) return;
    focusNext.current = null;
    inputs.current.get(id)?.focus();
  }, [entries]);

  const replace = (index: number, entry: ChecklistEntry) => onChange(entries.map((e, i) => (i === index ? entry : e)));

  const onEnter = (index: number, entry: ChecklistEntry) => {
    if (entry.text.trim() !== '') {
      const added: ChecklistEntry = { id: `${entry.id}-${Date.now()}`, text: '', done: false };
      focusNext.current = added.id;
      onChange([...entries.slice(0, index + 1), added, ...entries.slice(index + 1)]);
      return;
    }
    if (entries.length === 1) return;
    const before = entries[index - 1];
    focusNext.current = before ? before.id : null;
    onChange(entries.filter((_, i) => i !== index));
  };

  return (
    <ul className="checklist-editor">
      {entries.map((entry, index) => (
        <li key={entry.id} className="checklist-row">
          <button
            type="button"
            role="checkbox"
            aria-checked={entry.done}
            aria-label={entry.text === '' ? '空的一条' : entry.text}
            className="checklist-box"
            onClick={() => replace(index, { ...entry, done: !entry.done })}
          >
            {entry.done ? '✓' : ''}
          </button>
          <input
            ref={(element) => {
              if (element) inputs.current.set(entry.id, element);
              else inputs.current.delete(entry.id);
            }}
            className="checklist-text"
            value={entry.text}
            placeholder="写一条"
            onChange={(event) => replace(index, { ...entry, text: event.target.value })}
            onKeyDown={(event) => {
              if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
              event.preventDefault();
              onEnter(index, entry);
            }}
          />
        </li>
      ))}
    </ul>
  );
}
