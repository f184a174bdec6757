// A record's time, duration, repeat and reminder, each change written at once.

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { PageRecord, RecordKind, RecordPatch, Repeat, RepeatUnit } from '../../data/records';
import type { Reminder } from '../../../shared/bindings';
import type { MenuPoint } from '../widgets/PopupMenu';
import { useKeptInWindow } from '../widgets/keepInWindow';
import {
  customReminderPatch,
  customReminderStart,
  customRepeatPatch,
  customRepeatStart,
  durationChoices,
  reminderChoiceOf,
  reminderChoices,
  reminderUnits,
  repeatChoiceOf,
  repeatChoices,
  repeatUnits,
  sheetFields,
  timeFieldParts,
  timePatch,
  writtenCountText,
  type ReminderUnit,
} from './timeSheetPatches';

export interface TimeSheetProps {
  point: MenuPoint;
  kind: RecordKind;
  record: PageRecord;
  onChange: (patch: RecordPatch) => void;
  onClose: () => void;
}

const recordRepeat = (record: PageRecord): Repeat => ('repeat' in record ? record.repeat : 'none');
const recordReminder = (record: PageRecord): Reminder | null => ('reminder' in record ? record.reminder : null);

function TimeField({ label, kind, record, onChange }: { label: string } & Pick<TimeSheetProps, 'kind' | 'record' | 'onChange'>) {
  const stored = timeFieldParts(record.at);
  const [parts, setParts] = useState(stored);
  // A change saved elsewhere, or a refused one put back, shows here too.
  useEffect(() => setParts(timeFieldParts(record.at)), [record.at]);

  const change = (next: { date: string; time: string }) => {
    setParts(next);
    const patch = timePatch(kind, record, next.date, next.time);
    if (patch === null) {
      setParts(timeFieldParts(record.at));
      return;
    }
    if (patch.at !== record.at || patch.duration !== record.duration) onChange(patch);
  };

  return (
    <div className="sheet-field sheet-when">
      <span className="sheet-label">{label}</span>
      <input
        type="date"
        className={parts.date === '' ? 'empty' : undefined}
        aria-label={`${label}的日期`}
        value={parts.date}
        onChange={(e) => change({ ...parts, date: e.target.value })}
      />
      <input
        type="time"
        className={parts.time === '' ? 'empty' : undefined}
        aria-label={`${label}的时间`}
        value={parts.time}
        onChange={(e) => change({ ...parts, time: e.target.value })}
      />
    </div>
  );
}

function DurationField({ label, record, onChange }: { label: string } & Pick<TimeSheetProps, 'record' | 'onChange'>) {
  const timed = record.at?.includes('T') ?? false;
  const current = record.duration;
  const offered = durationChoices.some((c) => c.minutes === current);
  return (
    <label className="sheet-field">
      <span className="sheet-label">{label}</span>
      <select
        aria-label={label}
        disabled={!timed}
        value={current === null ? '' : String(current)}
        onChange={(e) => onChange({ duration: e.target.value === '' ? null : Number(e.target.value) })}
      >
        {durationChoices.map((c) => (
          <option key={c.label} value={c.minutes === null ? '' : String(c.minutes)}>
            {c.label}
          </option>
        ))}
        {!offered && current !== null && <option value={String(current)}>{`${current} 分钟`}</option>}
      </select>
    </label>
  );
}

function RepeatField({ label, record, onChange }: { label: string } & Pick<TimeSheetProps, 'record' | 'onChange'>) {
  const repeat = recordRepeat(record);
  const [customChosen, setCustomChosen] = useState(false);
  const start = customRepeatStart(repeat);
  const [every, setEvery] = useState(String(start.every));
  const [unit, setUnit] = useState<RepeatUnit>(start.unit);
  const choice = customChosen ? 'custom' : repeatChoiceOf(repeat);

  const choose = (key: string) => {
    if (key === 'custom') {
      const from = customRepeatStart(repeat);
      setEvery(String(from.every));
      setUnit(from.unit);
      setCustomChosen(true);
      return;
    }
    setCustomChosen(false);
    onChange({ repeat: key as Repeat });
  };

  return (
    <CustomizableChoice
      label={label}
      choices={repeatChoices}
      choice={choice}
      onChoose={choose}
      lead="每"
      amountLabel="重复间隔"
      amount={every}
      onAmount={(text) => {
        setEvery(writtenCountText(text));
        onChange(customRepeatPatch(text, unit));
      }}
      onAmountDone={() => setEvery(writtenCountText(every) || '1')}
      unitLabel="重复单位"
      units={repeatUnits}
      unit={unit}
      onUnit={(next) => {
        setUnit(next);
        onChange(customRepeatPatch(every, next));
      }}
    />
  );
}

function ReminderField({ label, record, onChange }: { label: string } & Pick<TimeSheetProps, 'record' | 'onChange'>) {
  const reminder = recordReminder(record);
  const [customChosen, setCustomChosen] = useState(false);
  const start = customReminderStart(reminder);
  const [amount, setAmount] = useState(String(start.amount));
  const [unit, setUnit] = useState<ReminderUnit>(start.unit);
  const choice = customChosen ? 'custom' : reminderChoiceOf(reminder);

  const choose = (key: string) => {
    if (key === 'custom') {
      const from = customReminderStart(reminder);
      setAmount(String(from.amount));
      setUnit(from.unit);
      setCustomChosen(true);
      return;
    }
    setCustomChosen(false);
    onChange({ reminder: reminderChoices.find((c) => c.key === key)?.rule ?? null });
  };

  return (
    <CustomizableChoice
      label={label}
      choices={reminderChoices}
      choice={choice}
      onChoose={choose}
      lead="提前"
      amountLabel="提前多少"
      amount={amount}
      onAmount={(text) => {
        setAmount(writtenCountText(text));
        onChange(customReminderPatch(text, unit));
      }}
      onAmountDone={() => setAmount(writtenCountText(amount) || '1')}
      unitLabel="提前单位"
      units={reminderUnits}
      unit={unit}
      onUnit={(next) => {
        setUnit(next);
        onChange(customReminderPatch(amount, next));
      }}
    />
  );
}

export function TimeSheet({ point, kind, record, onChange, onClose }: TimeSheetProps) {
  const sheetRef = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const fields = sheetFields(kind);
  const place = useKeptInWindow(sheetRef, point);

  useEffect(() => {
    // Escape reaches the sheet only while the focus is inside it.
    sheetRef.current?.focus();
    const outside = (event: PointerEvent) => {
      if (!sheetRef.current?.contains(event.target as Node)) closeRef.current();
    };
    document.addEventListener('pointerdown', outside, true);
    return () => document.removeEventListener('pointerdown', outside, true);
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    onClose();
  };

  return (
    <div
      ref={sheetRef}
      className="time-sheet"
      role="dialog"
      aria-label={`${record.title} 的时间`}
      tabIndex={-1}
      style={place}
      onKeyDown={onKeyDown}
      onClick={(event) => event.stopPropagation()}
      onContextMenu={(event) => event.stopPropagation()}
    >
      <div className="sheet-head">
        <span className="sheet-title">{record.title}</span>
        <button type="button" className="sheet-close" onClick={onClose}>
          关掉
        </button>
      </div>
      <TimeField label={fields.time} kind={kind} record={record} onChange={onChange} />
      <DurationField label={fields.duration} record={record} onChange={onChange} />
      {fields.repeat !== null && <RepeatField label={fields.repeat} record={record} onChange={onChange} />}
      {fields.reminder !== null && <ReminderField label={fields.reminder} record={record} onChange={onChange} />}
    </div>
  );
}

/** A list of choices whose "custom" one shows a number and a unit beside it. */
function CustomizableChoice<U extends string>(props: {
  label: string;
  choices: readonly { key: string; label: string }[];
  choice: string;
  onChoose: (key: string) => void;
  lead: string;
  amountLabel: string;
  amount: string;
  onAmount: (text: string) => void;
  /** The field lost the focus: it shows what was written. */
  onAmountDone: () => void;
  unitLabel: string;
  units: readonly { unit: U; label: string }[];
  unit: U;
  onUnit: (unit: U) => void;
}) {
  return (
    <div className="sheet-field">
      <label className="sheet-field-main">
        <span className="sheet-label">{props.label}</span>
        <select aria-label={props.label} value={props.choice} onChange={(e) => props.onChoose(e.target.value)}>
          {props.choices.map((c) => (
            <option key={c.key} value={c.key}>
              {c.label}
            </option>
          ))}
        </select>
      </label>
      {props.choice === 'custom' && (
        <span className="sheet-custom">
          {props.lead}
          <input
            type="number"
            min={1}
            aria-label={props.amountLabel}
            value={props.amount}
            onChange={(e) => props.onAmount(e.target.value)}
            onBlur={props.onAmountDone}
          />
          <select aria-label={props.unitLabel} value={props.unit} onChange={(e) => props.onUnit(e.target.value as U)}>
            {props.units.map((u) => (
              <option key={u.unit} value={u.unit}>
                {u.label}
              </option>
            ))}
          </select>
        </span>
      )}
    </div>
  );
}
