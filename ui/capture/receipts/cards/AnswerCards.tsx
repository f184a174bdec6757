// Answers to questions, grouped answers, and the peek over the pills.

import type { AgentAnswer, AnswerRow, CompositeAnswer, ReceiptEntity } from '../../../shared/agentScenarios/types';
import { entityKey } from '../../../shared/agentScenarios/types';
import { EntityCard, EntityRow } from './EntityViews';

export const peekShownRows = 5;

const rowId = (row: AnswerRow) => entityKey(row.ref);

export function AnswerCard(props: { answer: AgentAnswer; onJump: (rowId?: string) => void }) {
  const { answer } = props;
  const rows = answer.rows ?? [];
  return (
    <div className="receipt-card receipt-answer">
      <div className="receipt-answer-summary">{answer.summary}</div>
      {rows.length > 0 ? (
        <ul className="receipt-answer-rows">
          {rows.map((row) => (
            <li key={rowId(row)}>
              {answer.answerKind === 'list' ? (
                <button type="button" className="receipt-answer-row" onClick={() => props.onJump(rowId(row))}>
                  <span className="receipt-row-title">{row.title}</span>
                  {row.meta ? <span className="receipt-row-detail">{row.meta}</span> : null}
                </button>
              ) : (
                <span className="receipt-answer-row">
                  <span className="receipt-row-title">{row.title}</span>
                  {row.meta ? <span className="receipt-row-detail">{row.meta}</span> : null}
                </span>
              )}
            </li>
          ))}
        </ul>
      ) : null}
      {answer.jumpTarget ? (
        <div className="receipt-actions">
          <button type="button" className="receipt-primary" onClick={() => props.onJump()}>
            查看 →
          </button>
        </div>
      ) : null}
    </div>
  );
}

export function CompositeCard(props: {
  answer: AgentAnswer;
  composite: CompositeAnswer;
  onJump: (rowId?: string) => void;
  onTakeUp: (followUpId: string, sentence: string) => void;
}) {
  const { composite } = props;
  return (
    <div className="receipt-card receipt-composite">
      <div className="receipt-answer-summary">{props.answer.summary}</div>
      {composite.sections.map((section) => (
        <section key={section.id} className="receipt-composite-section">
          <h3>{section.title}</h3>
          <ul className="receipt-answer-rows">
            {section.rows.map((row) => (
              <li key={rowId(row)}>
                <button type="button" className="receipt-answer-row" onClick={() => props.onJump(rowId(row))}>
                  <span className="receipt-row-title">{row.title}</span>
                  {row.meta ? <span className="receipt-row-detail">{row.meta}</span> : null}
                </button>
              </li>
            ))}
          </ul>
          {section.conflict ? <div className="receipt-conflict">{section.conflict}</div> : null}
        </section>
      ))}
      {composite.actions.length > 0 ? (
        <div className="receipt-actions">
          {composite.actions.map((action) => (
            <button key={action.id} type="button" onClick={() => props.onTakeUp(action.id, action.utterance)}>
              {action.label}
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}

export function ReceiptPeek(props: { entities: ReceiptEntity[] }) {
  const { entities } = props;
  if (entities.length === 0) return null;
  if (entities.length === 1) {
    return (
      <div className="receipt-peek">
        <EntityCard entity={entities[0]!} />
      </div>
    );
  }
  return (
    <div className="receipt-peek">
      <ul className="receipt-rows">
        {entities.slice(0, peekShownRows).map((entity, index) => (
          <EntityRow key={`${entityKey(entity.ref)}-${index}`} entity={entity} />
        ))}
      </ul>
      <div className="receipt-more">…共 {entities.length} 条</div>
    </div>
  );
}
