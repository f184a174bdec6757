// A short flash over the row the agent asked to focus. Keyed by the focus
// count, so every new request plays it again.

import './agent.css';

export function FocusFlash(props: { seq: number }) {
  return <span key={props.seq} className="focus-flash" aria-hidden="true" />;
}
