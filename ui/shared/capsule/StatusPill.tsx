// The one-line pill: analysing, waiting for review, created, or an answer.
// A created pill with a dismiss handler goes away by itself unless the
// pointer rests on it.

import { useEffect, useRef, useState } from 'react';

export type StatusPillKind = 'analyzing' | 'pending' | 'created' | 'answer';

export const createdPillDelayMs = 4_000;

export interface StatusPillProps {
  kind: StatusPillKind;
  label: string;
  onOpen?: () => void;
  action?: { label: string; onClick: () => void };
  onDismiss?: () => void;
  dismissAfterMs?: number;
}

export function StatusPill(props: StatusPillProps) {
  const { kind, onDismiss, dismissAfterMs = createdPillDelayMs } = props;
  const [hovered, setHovered] = useState(false);
  const dismiss = useRef(onDismiss);
  dismiss.current = onDismiss;
  const dismissible = kind === 'created' && onDismiss !== undefined;

  // Every time the pointer leaves, the full delay starts again.
  useEffect(() => {
    if (!dismissible || hovered) return;
    const timer = setTimeout(() => dismiss.current?.(), dismissAfterMs);
    return () => clearTimeout(timer);
  }, [dismissible, hovered, dismissAfterMs]);

  return (
    <div
      className={`status-pill status-pill-${kind}`}
      role="status"
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
    >
      {kind === 'analyzing' ? <span className="status-pill-spinner" aria-hidden="true" /> : null}
      {props.onOpen ? (
        <button type="button" className="status-pill-label" onClick={props.onOpen}>
          {props.label}
        </button>
      ) : (
        <span className="status-pill-label">{props.label}</span>
      )}
      {props.action ? (
        <button type="button" className="status-pill-action" onClick={props.action.onClick}>
          {props.action.label}
        </button>
      ) : null}
    </div>
  );
}
