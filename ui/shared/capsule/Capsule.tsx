// The capsule frame: the dark section the panel window wraps around. The
// bare frame drags the window; its buttons and fields do not.

import type { ClipboardEvent, DragEvent, ReactNode } from 'react';

export interface CapsuleProps {
  label: string;
  pill?: boolean;
  summary?: ReactNode;
  composer?: ReactNode;
  aside?: ReactNode;
  children?: ReactNode;
  onDragOver?: (event: DragEvent<HTMLElement>) => void;
  onDragLeave?: (event: DragEvent<HTMLElement>) => void;
  onDrop?: (event: DragEvent<HTMLElement>) => void;
  onPaste?: (event: ClipboardEvent<HTMLElement>) => void;
}

export function Capsule(props: CapsuleProps) {
  const { pill = false } = props;
  return (
    <div className="capsule-anchor">
      <section
        role="dialog"
        aria-label={props.label}
        aria-modal="false"
        className={pill ? 'capsule capsule-pill' : 'capsule'}
        {...{ windowDragRegion: '' }}
        onDragOver={props.onDragOver}
        onDragLeave={props.onDragLeave}
        onDrop={props.onDrop}
        onPaste={props.onPaste}
      >
        {pill ? null : props.summary}
        {props.children}
        {pill ? null : props.composer}
      </section>
      {props.aside}
    </div>
  );
}
