// The card of the open receipt, by its view: failed, confirm, preview,
// split and executed; with the side proposal's note below while it waits.

import { useState } from 'react';
import type { ConfirmRequest } from '../adapter';
import { receiptView } from '../entityText';
import { entityKey, type FieldEdit, type Receipt, type ReceiptChoice, type ReceiptEntity } from '../../../shared/agentScenarios/types';
import { EntityCard, EntityRow } from './EntityViews';

export const failedFallbackText = '没能处理这句话。';
export const undoWindowPassedText = '撤销窗口已过，改回来要去那条记录上手动改。';

/** What a card may do; each goes through the receipt player. */
export interface ReceiptActions {
  confirm(opId: string, request: ConfirmRequest): void;
  discard(opId: string): void;
  retry(opId: string): void;
  undo(undoToken: string): void;
  takeUp(followUpId: string, sentence: string): void;
  ignoreProposal(id: string): void;
  noteFieldSetByHand(opId: string, field: string): void;
}

interface CardProps {
  receipt: Receipt;
  actions: ReceiptActions;
}

export function FailedCard({ receipt, actions }: CardProps) {
  return (
    <div className="receipt-card receipt-failed" role="alert">
      <div className="receipt-error">{receipt.error?.message || failedFallbackText}</div>
      <div className="receipt-verb">“{receipt.verb}”</div>
      <div className="receipt-actions">
        <button type="button" onClick={() => actions.discard(receipt.opId)}>
          算了
        </button>
        {receipt.error?.retryable ? (
          <button type="button" className="receipt-primary" onClick={() => actions.retry(receipt.opId)}>
            重试
          </button>
        ) : null}
      </div>
    </div>
  );
}

/** The person's pick, else the receipt's selection, else the default option, else the first. */
export function selectedOption(choice: ReceiptChoice, picked: string | null): string | undefined {
  return picked ?? choice.selected ?? choice.options.find((o) => o.default)?.id ?? choice.options[0]?.id;
}

function ChoiceList(props: { choice: ReceiptChoice; selected: string | undefined; onPick: (id: string) => void }) {
  return (
    <div className="receipt-choices" role="radiogroup">
      {props.choice.options.map((option) => (
        <label key={option.id} className="receipt-choice">
          <input
            type="radio"
            name="receipt-choice"
            checked={props.selected === option.id}
            onChange={() => props.onPick(option.id)}
          />
          <span className="receipt-choice-label">{option.label}</span>
          {option.detail ? <span className="receipt-choice-detail">{option.detail}</span> : null}
        </label>
      ))}
    </div>
  );
}

/** The entity as the person has changed it: reverted fields back to their old value, edited ones to theirs. */
export function entityAsSetByHand(
  entity: ReceiptEntity,
  reverted: readonly string[],
  edited: Readonly<Record<string, unknown>>,
): ReceiptEntity {
  const after: Record<string, unknown> = { ...entity.after };
  for (const field of reverted) after[field] = entity.diff.find((line) => line.field === field)?.old;
  for (const [field, value] of Object.entries(edited)) after[field] = value;
  const byHand = new Set([...reverted, ...Object.keys(edited)]);
  return {
    ...entity,
    after,
    diff: entity.diff.filter((line) => !byHand.has(line.field)),
    ambiguities: entity.ambiguities?.filter((a) => !byHand.has(a.field)),
  };
}

/** Reverted fields with their old values first, then edited ones; none when the person changed nothing. */
export function fieldEditsOf(
  entity: ReceiptEntity,
  reverted: readonly string[],
  edited: Readonly<Record<string, unknown>>,
): FieldEdit[] | undefined {
  const edits: FieldEdit[] = [
    ...reverted.map((field) => ({ field, value: entity.diff.find((line) => line.field === field)?.old })),
    ...Object.entries(edited).map(([field, value]) => ({ field, value })),
  ];
  return edits.length > 0 ? edits : undefined;
}

export function ConfirmCard({ receipt, actions }: CardProps) {
  const [picked, setPicked] = useState<string | null>(null);
  const [reverted, setReverted] = useState<string[]>([]);
  const [edited, setEdited] = useState<Record<string, unknown>>({});
  const entity = receipt.entities[0];
  const selected = receipt.choice ? selectedOption(receipt.choice, picked) : undefined;

  const revert = (field: string) => {
    actions.noteFieldSetByHand(receipt.opId, field);
    setEdited(({ [field]: _dropped, ...rest }) => rest);
    setReverted((current) => (current.includes(field) ? current : [...current, field]));
  };
  const edit = (field: string, value: unknown) => {
    actions.noteFieldSetByHand(receipt.opId, field);
    setReverted((current) => current.filter((f) => f !== field));
    setEdited((current) => ({ ...current, [field]: value }));
  };

  return (
    <div className="receipt-card receipt-confirm">
      <div className="receipt-verb">{receipt.verb}</div>
      {receipt.choice ? <ChoiceList choice={receipt.choice} selected={selected} onPick={setPicked} /> : null}
      {entity ? <EntityCard entity={entityAsSetByHand(entity, reverted, edited)} onRevert={revert} onEdit={edit} /> : null}
      {entity?.lossWarning && entity.lossWarning.length > 0 ? (
        <ul className="receipt-loss">
          {entity.lossWarning.map((warning) => (
            <li key={warning}>{warning}</li>
          ))}
        </ul>
      ) : null}
      <div className="receipt-actions">
        <button type="button" onClick={() => actions.discard(receipt.opId)}>
          取消
        </button>
        <button
          type="button"
          className={receipt.tier === 'T4' ? 'receipt-danger' : 'receipt-primary'}
          onClick={() =>
            actions.confirm(receipt.opId, {
              revision: receipt.revision,
              ...(selected !== undefined ? { selectedOptionId: selected } : {}),
              ...(entity ? { fieldEdits: fieldEditsOf(entity, reverted, edited) } : {}),
            })
          }
        >
          {receipt.tier === 'T4' ? '删除' : '确认'}
        </button>
      </div>
    </div>
  );
}

export function PreviewCard({ receipt, actions }: CardProps) {
  const [left, setLeft] = useState<ReadonlySet<string>>(new Set());
  const included = receipt.entities.filter((entity) => !left.has(entityKey(entity.ref)));
  return (
    <div className="receipt-card receipt-preview">
      <div className="receipt-verb">{receipt.verb}</div>
      <ul className="receipt-rows">
        {included.map((entity) => (
          <EntityRow key={entityKey(entity.ref)} entity={entity}>
            <button
              type="button"
              className="receipt-row-drop"
              aria-label="不要这条"
              onClick={() => setLeft((current) => new Set([...current, entityKey(entity.ref)]))}
            >
              ×
            </button>
          </EntityRow>
        ))}
      </ul>
      <div className="receipt-actions">
        <button type="button" onClick={() => actions.discard(receipt.opId)}>
          取消
        </button>
        {included.length > 0 ? (
          <button
            type="button"
            className={receipt.tier === 'T4' ? 'receipt-danger' : 'receipt-primary'}
            onClick={() =>
              actions.confirm(receipt.opId, {
                revision: receipt.revision,
                includedEntityIds: included.map((entity) => entityKey(entity.ref)),
              })
            }
          >
            确认 {included.length} 条
          </button>
        ) : (
          <button type="button" className="receipt-primary" onClick={() => actions.discard(receipt.opId)}>
            全部不要
          </button>
        )}
      </div>
    </div>
  );
}

export function SplitCard({ receipt, actions }: CardProps) {
  const [picked, setPicked] = useState<string | null>(null);
  const selected = receipt.choice ? selectedOption(receipt.choice, picked) : undefined;
  return (
    <div className="receipt-card receipt-split">
      <div className="receipt-verb">{receipt.verb}</div>
      <div className="receipt-split-columns">
        {receipt.choice ? <ChoiceList choice={receipt.choice} selected={selected} onPick={setPicked} /> : null}
        <div className="receipt-split-entities">
          {receipt.entities.map((entity) => (
            <EntityCard key={entityKey(entity.ref)} entity={entity} />
          ))}
        </div>
      </div>
      <div className="receipt-actions">
        <button type="button" onClick={() => actions.discard(receipt.opId)}>
          取消
        </button>
        <button
          type="button"
          className="receipt-primary"
          onClick={() =>
            actions.confirm(receipt.opId, {
              revision: receipt.revision,
              ...(selected !== undefined ? { selectedOptionId: selected } : {}),
            })
          }
        >
          确认
        </button>
      </div>
    </div>
  );
}

export function ExecutedCard(props: CardProps & { undoExpired: boolean; onClose: () => void }) {
  const { receipt, actions, undoExpired } = props;
  const undone = receipt.status === 'undone';
  return (
    <div className="receipt-card receipt-executed">
      <div className="receipt-verb">{receipt.verb}</div>
      <ul className="receipt-rows">
        {receipt.entities.map((entity) => (
          <EntityRow key={entityKey(entity.ref)} entity={entity}>
            {!undone && !undoExpired && entity.undoToken ? (
              <button type="button" className="receipt-row-undo" onClick={() => actions.undo(entity.undoToken!)}>
                撤销
              </button>
            ) : null}
          </EntityRow>
        ))}
      </ul>
      {undoExpired && !undone ? <div className="receipt-note">{undoWindowPassedText}</div> : null}
      <div className="receipt-actions">
        <button type="button" onClick={props.onClose}>
          收起
        </button>
      </div>
    </div>
  );
}

function SideProposalNote({ receipt, actions }: CardProps) {
  const side = receipt.sideProposal;
  if (!side) return null;
  return (
    <div className="receipt-side">
      <div className="receipt-side-statement">{side.statement}</div>
      <div className="receipt-actions">
        <button type="button" onClick={() => actions.ignoreProposal(side.id)}>
          忽略
        </button>
        <button type="button" className="receipt-primary" onClick={() => actions.takeUp(side.id, side.statement)}>
          记成规则
        </button>
      </div>
    </div>
  );
}

export function ReceiptCard(props: CardProps & { undoExpired: boolean; onClose: () => void }) {
  const view = receiptView(props.receipt);
  let card = null;
  switch (view) {
    case 'failed':
      card = <FailedCard {...props} />;
      break;
    case 'pill':
      card = <ExecutedCard {...props} />;
      break;
    case 'split':
      card = <SplitCard {...props} />;
      break;
    case 'preview':
      card = <PreviewCard {...props} />;
      break;
    case 'confirm':
      card = <ConfirmCard {...props} />;
      break;
    default:
      break;
  }
  return (
    <>
      {card}
      {view !== 'pill' && view !== 'analyzing' ? <SideProposalNote {...props} /> : null}
    </>
  );
}
