// The proposal under review: the hint, the shapes to choose from, the
// current cards and the confirm button.

import { canConfirm, currentCards } from '../captureSession/proposal';
import type { SessionEvent, SessionState } from '../captureSession/types';
import { ProposalCardView } from './ProposalCardView';

export interface ReviewPanelProps {
  session: SessionState;
  onEvent: (event: SessionEvent) => void;
}

function confirmText(confirming: boolean, count: number): string {
  if (confirming) return '正在创建…';
  return count > 1 ? `确认创建 ${count} 条` : '确认创建';
}

export function ReviewPanel({ session, onEvent }: ReviewPanelProps) {
  const proposal = session.proposal;
  if (!proposal) return null;
  const cards = currentCards(proposal);
  const confirming = session.phase === 'confirming';
  const hint = proposal.hint;
  const suggested = hint ? proposal.options.find((o) => o.shape === hint.suggests) : undefined;

  return (
    <div className="review-panel">
      {hint ? (
        <div className="review-hint">
          <span className="review-hint-text">{hint.text}</span>
          <button type="button" className="review-hint-apply" onClick={() => onEvent({ type: 'shapeSelected', shape: hint.suggests })}>
            {suggested ? suggested.label : '换个形状'}
          </button>
          <button type="button" className="review-hint-dismiss" aria-label="知道了" onClick={() => onEvent({ type: 'hintDismissed' })}>
            ×
          </button>
        </div>
      ) : null}
      {session.isRevising ? <div className="review-revising">在改…</div> : null}
      {proposal.options.length > 1 ? (
        <div className="review-shapes" role="group" aria-label="记成什么形状">
          {proposal.options.map((option) => (
            <button
              key={option.shape}
              type="button"
              className="review-shape"
              aria-pressed={option.shape === proposal.shape}
              onClick={() => onEvent({ type: 'shapeSelected', shape: option.shape })}
            >
              <span className="review-shape-label">{option.label}</span>
              <span className="review-shape-detail">{option.detail}</span>
            </button>
          ))}
        </div>
      ) : null}
      <div className="review-cards">
        {cards.map((card) => (
          <ProposalCardView
            key={card.id}
            card={card}
            canDrop={cards.length > 1}
            highlighted={session.highlighted}
            onFieldEdited={(key, text) => onEvent({ type: 'fieldEdited', itemId: card.id, key, text })}
            onChecklistEdited={(entries) => onEvent({ type: 'checklistEdited', itemId: card.id, entries })}
            onRemove={() => onEvent({ type: 'itemRemoved', itemId: card.id })}
          />
        ))}
      </div>
      <footer className="review-footer">
        {cards.length > 1 ? <span className="review-count">共 {cards.length} 条</span> : null}
        <button
          type="button"
          className="review-confirm"
          disabled={confirming || !canConfirm(proposal)}
          onClick={() => onEvent({ type: 'confirmRequested' })}
        >
          {confirmText(confirming, cards.length)}
        </button>
      </footer>
    </div>
  );
}
