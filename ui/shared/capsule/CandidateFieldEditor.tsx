// Editing one field of a proposal card: type a value or pick a candidate.

import { useEffect, useRef, useState } from 'react';
import type { FieldCandidate } from '../captureSession/types';

export interface CandidateFieldEditorProps {
  label: string;
  candidates: FieldCandidate[];
  onCommit: (text: string) => void;
  onClose: () => void;
}

/** Before the first keystroke every candidate; after it, those whose label contains the text. */
export function matchingCandidates(candidates: FieldCandidate[], typed: string | null): FieldCandidate[] {
  if (typed === null) return candidates;
  const needle = typed.trim().toLowerCase();
  return candidates.filter((c) => c.label.toLowerCase().includes(needle));
}

function CandidateRow(props: { candidate: FieldCandidate; onPick: (label: string) => void }) {
  const { candidate } = props;
  return (
    <li>
      <button type="button" className="candidate-row" onClick={() => props.onPick(candidate.label)}>
        <span className="candidate-label">{candidate.label}</span>
        {candidate.detail ? <span className="candidate-detail">{candidate.detail}</span> : null}
      </button>
    </li>
  );
}

export function CandidateFieldEditor(props: CandidateFieldEditorProps) {
  const { onClose } = props;
  const [typed, setTyped] = useState<string | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => input.current?.focus(), []);

  // A press anywhere outside closes the editor without committing.
  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      if (box.current && event.target instanceof Node && !box.current.contains(event.target)) onClose();
    };
    document.addEventListener('pointerdown', onPress, true);
    return () => document.removeEventListener('pointerdown', onPress, true);
  }, [onClose]);

  const shown = matchingCandidates(props.candidates, typed);
  const proposed = shown.filter((c) => c.proposed);
  const rest = shown.filter((c) => !c.proposed);
  const text = (typed ?? '').trim();

  return (
    <div ref={box} className="candidate-editor" role="dialog" aria-label={`编辑${props.label}`}>
      <input
        ref={input}
        className="candidate-input"
        placeholder={`${props.label}…`}
        value={typed ?? ''}
        onChange={(event) => setTyped(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            onClose();
          } else if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
            event.preventDefault();
            if (typed === null) onClose();
            else props.onCommit(typed);
          }
        }}
      />
      {proposed.length > 0 ? (
        <div className="candidate-group">
          <div className="candidate-group-title">AI 认为可能的</div>
          <ul>
            {proposed.map((c) => (
              <CandidateRow key={c.id} candidate={c} onPick={props.onCommit} />
            ))}
          </ul>
        </div>
      ) : null}
      {rest.length > 0 ? (
        <div className="candidate-group">
          <div className="candidate-group-title">全部</div>
          <ul>
            {rest.map((c) => (
              <CandidateRow key={c.id} candidate={c} onPick={props.onCommit} />
            ))}
          </ul>
        </div>
      ) : null}
      {text !== '' && shown.length === 0 ? (
        <button type="button" className="candidate-row candidate-new" onClick={() => props.onCommit(text)}>
          ＋ 用「{text}」
        </button>
      ) : null}
    </div>
  );
}
