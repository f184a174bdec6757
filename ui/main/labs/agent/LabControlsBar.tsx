// The lab's controls: the Auto flag and what the scripted agent is told to
// do with the next scenario.

import type { LabControls } from '../../../shared/agentLabScenario';

type Toggle = 'failNext' | 'undoExpired' | 'reducedMotion';
type NumberControl = 'delayMs' | 'previewCount' | 'highlightMs' | 'pillDismissMs' | 'inboxTimeoutMs';

const toggles: { key: Toggle; label: string }[] = [
  { key: 'failNext', label: '让下一次失败' },
  { key: 'undoExpired', label: '撤销窗口已过' },
  { key: 'reducedMotion', label: '减少动效' },
];

const numberFields: { key: NumberControl; label: string; step: number; max?: number; unit?: string }[] = [
  { key: 'delayMs', label: '思考耗时', step: 200, unit: 'ms' },
  { key: 'previewCount', label: '批量条数（0 = 按场景写的）', step: 1, max: 40 },
  { key: 'highlightMs', label: '高亮停留（0 = 一直亮到被看见）', step: 500, unit: 'ms' },
  { key: 'pillDismissMs', label: '回执多久淡出（0 = 不淡出，等你操作）', step: 1000, unit: 'ms' },
  { key: 'inboxTimeoutMs', label: '多久落 Inbox（0 = 不落）', step: 1000, unit: 'ms' },
];

/** A field's text as a number in the field's range; an empty or unreadable field is 0. */
export function fieldNumber(text: string, max?: number): number {
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value)) return 0;
  return Math.min(Math.max(value, 0), max ?? Number.POSITIVE_INFINITY);
}

export function LabControlsBar(props: {
  auto: boolean;
  controls: LabControls;
  onAuto: (auto: boolean) => void;
  onControls: (controls: LabControls) => void;
}) {
  const { auto, controls, onAuto, onControls } = props;
  return (
    <div className="agent-lab-controls" role="group" aria-label="场景控制">
      <div className="agent-lab-toggles">
        <button type="button" aria-pressed={auto} onClick={() => onAuto(!auto)}>
          {`Auto ${auto ? '开' : '关'}`}
        </button>
        {toggles.map(({ key, label }) => (
          <button
            key={key}
            type="button"
            aria-pressed={controls[key]}
            onClick={() => onControls({ ...controls, [key]: !controls[key] })}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="agent-lab-fields">
        {numberFields.map(({ key, label, step, max, unit }) => (
          <label key={key} className="agent-lab-field">
            <span>{label}</span>
            <input
              type="number"
              aria-label={label}
              min={0}
              max={max}
              step={step}
              value={controls[key]}
              onChange={(event) => onControls({ ...controls, [key]: fieldNumber(event.currentTarget.value, max) })}
            />
            {unit ? <span className="agent-lab-unit">{unit}</span> : null}
          </label>
        ))}
      </div>
    </div>
  );
}
