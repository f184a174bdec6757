// The question card's keys, as a pure reading of one key press. Rows are
// the options, then the custom row at index `optionCount`.

export interface QuestionKeyContext {
  /** The selected row. */
  selected: number;
  optionCount: number;
  /** The key comes from the custom answer's input. */
  inCustomInput: boolean;
  /** The composer's text is blank; otherwise the keys belong to it. */
  composerBlank: boolean;
}

export type QuestionKeyAction =
  | { type: 'stop' }
  | { type: 'select'; row: number }
  | { type: 'page'; delta: number }
  | { type: 'focusCustom' }
  | { type: 'answer'; option: number };

export function questionCardKeys(key: string, ctx: QuestionKeyContext): QuestionKeyAction | null {
  if (!ctx.composerBlank) return null;
  const rows = ctx.optionCount + 1;
  switch (key) {
    case 'Escape':
      return { type: 'stop' };
    case 'ArrowDown':
      return { type: 'select', row: (ctx.selected + 1) % rows };
    case 'ArrowUp':
      return { type: 'select', row: (ctx.selected - 1 + rows) % rows };
    case 'ArrowLeft':
      return ctx.inCustomInput ? null : { type: 'page', delta: -1 };
    case 'ArrowRight':
      return ctx.inCustomInput ? null : { type: 'page', delta: 1 };
    case 'Tab':
      return ctx.inCustomInput ? null : { type: 'focusCustom' };
    case 'Enter':
      return !ctx.inCustomInput && ctx.selected < ctx.optionCount ? { type: 'answer', option: ctx.selected } : null;
    default:
      return null;
  }
}
