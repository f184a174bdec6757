// The blank line under a list that becomes a one-line draft: pick a kind,
// type, press Enter; the draft stays open for the next one.

import { useEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from 'react';
import type { RecordKind } from '../data/records';
import { showFailure } from '../data/notices';
import { createRecordQuick } from '../data/createRecordQuick';
import { useAppStore } from '../data/storeHooks';

const kindButtons: readonly [RecordKind, string][] = [
  ['task', '任务'],
  ['note', '笔记'],
  ['event', '日程'],
];

interface QuickCreateProps {
  /** The name the texts show for where the record goes. */
  target: string;
  projectId: string | null;
}

export function QuickCreate({ target, projectId }: QuickCreateProps) {
  const store = useAppStore();
  const [open, setOpen] = useState(false);
  const [kind, setKind] = useState<RecordKind>('task');
  const inputRef = useRef<HTMLInputElement>(null);
  // A line the core refused, put back into the draft (opened again if it had closed).
  const [refused, setRefused] = useState<string | null>(null);

  useEffect(() => {
    const input = inputRef.current;
    if (refused === null || !input) return;
    if (input.value === '') input.value = refused;
    input.focus();
    setRefused(null);
  }, [refused, open]);

  const create = () => {
    const input = inputRef.current;
    const text = input?.value.trim() ?? '';
    if (input) input.value = '';
    if (text === '') return;
    // The line comes back with the core's reason, so a refusal is not taken for success.
    void createRecordQuick(kind, text, projectId, null, store).catch((error: unknown) => {
      showFailure(error);
      setRefused(text);
      setKind(kind);
      setOpen(true);
    });
  };

  const close = () => {
    setOpen(false);
    setKind('task');
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
      event.preventDefault();
      create();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      // Emptied first, so the blur that follows creates nothing.
      if (inputRef.current) inputRef.current.value = '';
      close();
    }
  };

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (event.currentTarget.contains(event.relatedTarget as Node | null)) return;
    create();
    close();
  };

  if (!open) {
    const label = `在「${target}」里新建`;
    return (
      <button type="button" className="quick-create-blank" aria-label={label} onClick={() => setOpen(true)}>
        {label}
      </button>
    );
  }
  return (
    <div className="quick-create-draft" onBlur={onBlur}>
      <div className="quick-kinds" role="group" aria-label="新建什么">
        {kindButtons.map(([k, label]) => (
          <button
            key={k}
            type="button"
            className="chip"
            aria-pressed={kind === k}
            // Choosing a kind leaves the focus in the text field.
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => setKind(k)}
          >
            {label}
          </button>
        ))}
      </div>
      <input
        ref={inputRef}
        className="quick-create-input"
        type="text"
        autoFocus
        placeholder={`写点什么，回车存到「${target}」`}
        aria-label={`新建到 ${target}`}
        onKeyDown={onKeyDown}
      />
    </div>
  );
}
