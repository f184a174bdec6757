// One receipt entity: its card with field lines and blocks, and its
// one-line row in previews, pills and peeks.

import { useState } from 'react';
import { CandidateFieldEditor } from '../../../shared/capsule/CandidateFieldEditor';
import type { FieldCandidate } from '../../../shared/captureSession/types';
import { entityFields, entityKindLabel, entitySubtitle, entityTitle, fieldLabel, formatFieldValue } from '../entityText';
import type { Ambiguity, DiffLine, ReceiptEntity } from '../../../shared/agentScenarios/types';

export const checklistShownEntries = 5;

/** Lets a card revert a field to its old value or give it a value by hand. */
export interface FieldHandlers {
  onRevert?: (field: string) => void;
  onEdit?: (field: string, value: unknown) => void;
}

const hasOld = (line: DiffLine | undefined) => line !== undefined && line.old !== null && line.old !== undefined;

function titleField(entity: ReceiptEntity): string {
  if (entity.ref.type === 'item') return 'title';
  if (entity.ref.type === 'memoryRule') return 'statement';
  return 'name';
}

function candidatesOf(ambiguity: Ambiguity | undefined): FieldCandidate[] {
  return (ambiguity?.candidates ?? []).map((candidate, index) => ({
    id: `c${index}`,
    label: candidate.label,
    proposed: true,
  }));
}

/** A candidate's label takes its value; any other text is taken as it is. */
function committedValue(ambiguity: Ambiguity | undefined, text: string): unknown {
  const picked = ambiguity?.candidates.find((candidate) => candidate.label === text);
  return picked ? picked.value : text;
}

export interface FieldLineProps extends FieldHandlers {
  field: string;
  value: unknown;
  diff?: DiffLine;
  ambiguity?: Ambiguity;
  hideLabel?: boolean;
}

export function FieldLine(props: FieldLineProps) {
  const { field, value, diff, ambiguity, onEdit, onRevert } = props;
  const [editing, setEditing] = useState(false);
  const label = fieldLabel(field);
  const text = formatFieldValue(field, value);
  return (
    <div className="receipt-field">
      {props.hideLabel ? null : <span className="receipt-field-label">{label}</span>}
      {diff && hasOld(diff) ? (
        <>
          <s className="receipt-field-old">{formatFieldValue(field, diff.old)}</s>
          <span className="receipt-field-arrow">→</span>
        </>
      ) : null}
      {onEdit ? (
        <button
          type="button"
          className={ambiguity ? 'receipt-field-value receipt-field-unsure' : 'receipt-field-value'}
          aria-label={`改${label}`}
          onClick={() => setEditing(true)}
        >
          {text}
        </button>
      ) : (
        <span className={ambiguity ? 'receipt-field-value receipt-field-unsure' : 'receipt-field-value'}>{text}</span>
      )}
      {onRevert && hasOld(diff) ? (
        <button type="button" className="receipt-field-revert" aria-label={`还原「${label}」`} onClick={() => onRevert(field)}>
          还原
        </button>
      ) : null}
      {ambiguity ? <div className="receipt-field-ask">{ambiguity.ask}</div> : null}
      {editing && onEdit ? (
        <CandidateFieldEditor
          label={label}
          candidates={candidatesOf(ambiguity)}
          onCommit={(typed) => {
            setEditing(false);
            onEdit(field, committedValue(ambiguity, typed));
          }}
          onClose={() => setEditing(false)}
        />
      ) : null}
    </div>
  );
}

export function FieldBlock(props: { field: string; value: unknown; diff?: DiffLine }) {
  const { field, value, diff } = props;
  const label = fieldLabel(field);
  if (field === 'checklist' && Array.isArray(value)) {
    const entries = value as { text: string; done: boolean }[];
    return (
      <div className="receipt-block">
        <div className="receipt-field-label">
          {label}
          {diff ? <span className="receipt-block-changed">改过</span> : null}
        </div>
        <ul className="receipt-checklist">
          {entries.slice(0, checklistShownEntries).map((entry, index) => (
            <li key={index}>
              <span aria-hidden="true">{entry.done ? '✓' : '□'}</span> {entry.text}
            </li>
          ))}
        </ul>
        {entries.length > checklistShownEntries ? <div className="receipt-more">…共 {entries.length} 条</div> : null}
      </div>
    );
  }
  return (
    <div className="receipt-block">
      <div className="receipt-field-label">{label}</div>
      {diff && hasOld(diff) ? <div className="receipt-body-old">{formatFieldValue(field, diff.old)}</div> : null}
      <div className="receipt-body">{formatFieldValue(field, value)}</div>
    </div>
  );
}

const blockFields = new Set(['body', 'checklist']);

export interface EntityCardProps extends FieldHandlers {
  entity: ReceiptEntity;
}

export function EntityCard(props: EntityCardProps) {
  const { entity, onEdit, onRevert } = props;
  const [editingTitle, setEditingTitle] = useState(false);
  const readOnly = onEdit === undefined && onRevert === undefined;
  const diffOf = (field: string) => entity.diff.find((line) => line.field === field);
  const ambiguityOf = (field: string) => entity.ambiguities?.find((a) => a.field === field);
  const subtitle = entitySubtitle(entity);
  const titleKey = titleField(entity);
  const titleDiff = diffOf(titleKey);
  const title = entityTitle(entity);

  let titleView;
  if (titleDiff) {
    titleView = (
      <FieldLine
        field={titleKey}
        value={title}
        diff={titleDiff}
        ambiguity={ambiguityOf(titleKey)}
        hideLabel
        onEdit={onEdit}
        onRevert={onRevert}
      />
    );
  } else if (onEdit) {
    titleView = (
      <div className="receipt-entity-title">
        <span>{title}</span>
        <button type="button" className="receipt-title-edit" onClick={() => setEditingTitle(true)}>
          改标题
        </button>
        {editingTitle ? (
          <CandidateFieldEditor
            label="标题"
            candidates={[]}
            onCommit={(text) => {
              setEditingTitle(false);
              onEdit(titleKey, text);
            }}
            onClose={() => setEditingTitle(false)}
          />
        ) : null}
      </div>
    );
  } else {
    titleView = <div className="receipt-entity-title">{title}</div>;
  }

  return (
    <div
      className={`receipt-entity${entity.action === 'create' ? ' receipt-entity-fresh' : ''}${readOnly ? ' receipt-entity-readonly' : ''}`}
    >
      <div className="receipt-entity-head">
        <span className="receipt-kind">{entityKindLabel(entity)}</span>
        {subtitle ? <span className="receipt-subtitle">{subtitle}</span> : null}
      </div>
      {titleView}
      {entityFields(entity).map(({ field, value }) =>
        blockFields.has(field) ? (
          <FieldBlock key={field} field={field} value={value} diff={diffOf(field)} />
        ) : (
          <FieldLine
            key={field}
            field={field}
            value={value}
            diff={diffOf(field)}
            ambiguity={ambiguityOf(field)}
            onEdit={onEdit}
            onRevert={onRevert}
          />
        ),
      )}
    </div>
  );
}

/** The first field with a diff line as "<old> → <new>", else the first field's value. */
export function entityRowDetail(entity: ReceiptEntity): string | null {
  const fields = entityFields(entity);
  for (const { field } of fields) {
    const line = entity.diff.find((d) => d.field === field);
    if (line) return `${formatFieldValue(field, line.old)} → ${formatFieldValue(field, line.next)}`;
  }
  const [first] = fields;
  return first ? formatFieldValue(first.field, first.value) : null;
}

export function EntityRow(props: { entity: ReceiptEntity; children?: React.ReactNode }) {
  const { entity } = props;
  const detail = entityRowDetail(entity);
  return (
    <li className="receipt-row">
      <span className="receipt-kind">{entityKindLabel(entity)}</span>
      <span className="receipt-row-title">{entityTitle(entity)}</span>
      {detail ? <span className="receipt-row-detail">{detail}</span> : null}
      {props.children}
    </li>
  );
}
