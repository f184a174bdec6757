// A name edited in place. Enter or leaving the field commits the trimmed
// text, Escape cancels; whichever comes first is the only answer.

import { useEffect, useRef } from 'react';

interface InlineRenameFieldProps {
  initial: string;
  label: string;
  onCommit: (text: string) => void;
  onCancel: () => void;
  className?: string;
}

export function InlineRenameField({ initial, label, onCommit, onCancel, className }: InlineRenameFieldProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const done = useRef(false);

  useEffect(() => {
    inputRef.current?.focus();
    inputRef.current?.select();
  }, []);

  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit) onCommit((inputRef.current?.value ?? '').trim());
    else onCancel();
  };

  return (
    <input
      ref={inputRef}
      className={className ?? 'inline-rename'}
      type="text"
      defaultValue={initial}
      aria-label={label}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          finish(true);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          finish(false);
        }
      }}
      onBlur={() => finish(true)}
      onClick={(event) => event.stopPropagation()}
    />
  );
}
