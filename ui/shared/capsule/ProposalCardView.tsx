// One proposed card: kind, title, body, checklist and fields. Clicking the
// title or a field opens its editor underneath.

import { useState } from 'react';
import type { ChecklistEntry, ProposalCard, ProposalField } from '../captureSession/types';
import { CandidateFieldEditor } from './CandidateFieldEditor';
import { ChecklistEditor } from './ChecklistEditor';

const kindGlyph = { task: '□', note: '▤' } as const;
const kindWord = { task: '待办', note: '笔记' } as const;

export interface ProposalCardViewProps {
  card: ProposalCard;
  canDrop: boolean;
  highlighted: string[];
  onFieldEdited: (key: string, text: string) => void;
  onChecklistEdited: (entries: ChecklistEntry[]) => void;
  onRemove: () => void;
}

function fieldClass(base: string, field: ProposalField, isHighlighted: boolean): string {
  return [base, field.unsure ? 'is-unsure' : '', isHighlighted ? 'is-highlighted' : ''].filter(Boolean).join(' ');
}

export function ProposalCardView(props: ProposalCardViewProps) {
  const { card, highlighted } = props;
  const [editing, setEditing] = useState<string | null>(null);
  const lit = (key: string) => highlighted.includes(`${card.id}:${key}`);
  const close = () => setEditing(null);
  const commit = (key: string) => (text: string) => {
    props.onFieldEdited(key, text);
    setEditing(null);
  };
  const title = card.title.text.trim();

  return (
    <article className={`proposal-card proposal-card-${card.kind}`}>
      <header className="proposal-card-head">
        <span className="proposal-kind">
          <span aria-hidden="true">{kindGlyph[card.kind]}</span> {kindWord[card.kind]}
        </span>
        {props.canDrop ? (
          <button type="button" className="proposal-drop" aria-label={`不要这条：${card.title.text}`} onClick={props.onRemove}>
            ×
          </button>
        ) : null}
      </header>
      <button
        type="button"
        className={fieldClass('proposal-title', card.title, lit('title'))}
        onClick={() => setEditing('title')}
      >
        {title === '' ? '没读出标题，点一下补' : card.title.text}
      </button>
      {editing === 'title' ? (
        <CandidateFieldEditor label="标题" candidates={card.title.candidates} onCommit={commit('title')} onClose={close} />
      ) : null}
      {card.body.text !== '' ? <p className={fieldClass('proposal-body', card.body, lit('body'))}>{card.body.text}</p> : null}
      {card.checklist.length > 0 ? (
        <div className={lit('checklist') ? 'proposal-checklist is-highlighted' : 'proposal-checklist'}>
          <ChecklistEditor entries={card.checklist} onChange={props.onChecklistEdited} />
        </div>
      ) : null}
      {card.fields.length > 0 ? (
        <div className="proposal-fields">
          {card.fields.map(({ key, label, value }) => {
            const filled = value.text !== '';
            return (
              <div key={key} className="proposal-field-slot">
                <button
                  type="button"
                  className={fieldClass(filled ? 'proposal-field' : 'proposal-field is-empty', value, lit(key))}
                  aria-label={filled ? `${label}：${value.text}` : `${label}，还没填`}
                  onClick={() => setEditing(key)}
                >
                  {filled ? value.text : label}
                  {value.unsure ? (
                    <span className="proposal-unsure" title="不太确定">
                      ?
                    </span>
                  ) : null}
                </button>
                {editing === key ? (
                  <CandidateFieldEditor label={label} candidates={value.candidates} onCommit={commit(key)} onClose={close} />
                ) : null}
              </div>
            );
          })}
        </div>
      ) : null}
    </article>
  );
}
