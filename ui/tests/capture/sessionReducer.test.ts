import { describe, expect, it } from 'vitest';
import { emptySubmissionText, initialSessionState, insertTranscript, sessionReducer } from '../../shared/captureSession/reducer';
import type { SessionEvent, SessionState } from '../../shared/captureSession/types';
import { attachment, field, proposal } from './captureSamples';

const state = (over: Partial<SessionState> = {}): SessionState => ({ ...initialSessionState, phase: 'composing', ...over });
const run = (s: SessionState, ...events: SessionEvent[]) => events.reduce(sessionReducer, s);

describe('opening, hiding and reopening', () => {
  it.each([
    ['an empty draft composes on the panel', {}, { phase: 'composing', surface: 'panel', selectAllOnOpen: false }],
    ['a kept draft is selected whole', { draftText: '草稿' }, { phase: 'composing', selectAllOnOpen: true }],
    ['a running analysis shows on the pill', { analysisPending: true }, { phase: 'analyzing', surface: 'pill' }],
    ['a proposal without a receipt goes back to review', { proposal: proposal(), error: '旧的' }, { phase: 'review', surface: 'panel', error: null }],
  ] as const)('%s', (_, over, expected) => {
    expect(sessionReducer({ ...initialSessionState, ...over }, { type: 'opened' })).toMatchObject(expected);
  });

  it('"opened" does nothing while open; "toggled" hides and reopens', () => {
    const open = state({ draftText: 'x', isListening: true, partial: 'p', isDraggingOver: true });
    expect(sessionReducer(open, { type: 'opened' })).toBe(open);
    const hidden = sessionReducer(open, { type: 'toggled' });
    expect(hidden).toMatchObject({ phase: 'hidden', isListening: false, partial: '', isDraggingOver: false, draftText: 'x' });
    expect(sessionReducer(hidden, { type: 'toggled' }).phase).toBe('composing');
  });

  it('collapsing folds review onto the pill and hides a draft, remembering to select it', () => {
    expect(run(state({ phase: 'review', proposal: proposal() }), { type: 'collapsed' })).toMatchObject({ phase: 'review', surface: 'pill' });
    expect(run(state({ draftText: '留着' }), { type: 'collapsed' })).toMatchObject({ phase: 'hidden', selectAllOnOpen: true });
    const analyzing = state({ phase: 'analyzing' });
    expect(sessionReducer(analyzing, { type: 'collapsed' })).toBe(analyzing);
  });
});

describe('submitting', () => {
  it('an empty draft is refused each time and counted', () => {
    const s = run(state(), { type: 'submitted' }, { type: 'submitted' });
    expect(s).toMatchObject({ phase: 'composing', error: emptySubmissionText, rejectedSubmissionCount: 2 });
  });

  it('a draft moves into the utterance and the analysis starts on the pill', () => {
    const files = [attachment('att-1')];
    const s = run(state({ draftText: '  买牛奶 ', caret: 2, attachments: files, error: 'x' }), { type: 'submitted' });
    expect(s).toMatchObject({
      phase: 'analyzing',
      surface: 'pill',
      utterance: '买牛奶',
      utteranceAttachments: files,
      draftText: '',
      caret: null,
      error: null,
      analysisPending: true,
    });
  });

  it('retrying from failed with an empty draft submits the previous utterance again', () => {
    const files = [attachment('att-1')];
    const failed = run(state({ draftText: '买牛奶', attachments: files }), { type: 'submitted' }, { type: 'analysisFailed', message: '暂时连不上，稍后重试。' });
    expect(failed).toMatchObject({ phase: 'failed', error: '暂时连不上，稍后重试。' });
    expect(sessionReducer(failed, { type: 'submitted' })).toMatchObject({ phase: 'analyzing', utterance: '买牛奶', utteranceAttachments: files });
  });

  it.each(['analyzing', 'confirming'] as const)('is ignored while %s', (phase) => {
    const s = state({ phase, draftText: 'x' });
    expect(sessionReducer(s, { type: 'submitted' })).toBe(s);
  });
});

describe('answers check the phase they expect', () => {
  it.each<[string, SessionEvent]>([
    ['analysisSucceeded', { type: 'analysisSucceeded', proposal: proposal() }],
    ['analysisFailed', { type: 'analysisFailed', message: 'x' }],
    ['confirmSucceeded', { type: 'confirmSucceeded', receipt: { token: 't', count: 1, label: '笔记' }, item: null }],
    ['confirmFailed', { type: 'confirmFailed', message: 'x' }],
  ])('a late %s changes nothing', (_, event) => {
    const s = state({ draftText: 'moved on' });
    expect(sessionReducer(s, event)).toBe(s);
  });

  it.each([
    ['auto off, focused: panel', { auto: false, isFocused: true }, proposal(), { surface: 'panel', autoConfirmPending: false }],
    ['unfocused: pill', { auto: false, isFocused: false }, proposal(), { surface: 'pill', autoConfirmPending: false }],
    ['auto, nothing uncertain: confirm at once', { auto: true }, proposal(), { surface: 'pill', autoConfirmPending: true }],
    ['auto, a hint: stays in review', { auto: true }, proposal({ hint: { text: 'h', suggests: 'tasks' } }), { surface: 'pill', autoConfirmPending: false }],
  ] as const)('a proposal arriving with %s', (_, over, p, expected) => {
    const s = sessionReducer(state({ phase: 'analyzing', ...over }), { type: 'analysisSucceeded', proposal: p });
    expect(s).toMatchObject({ phase: 'review', proposal: p, ...expected });
  });

  it('auto with an unsure field stops in review', () => {
    const p = proposal();
    p.options[0]!.items[0]!.fields[0]!.value = field('', { unsure: true });
    expect(sessionReducer(state({ phase: 'analyzing', auto: true }), { type: 'analysisSucceeded', proposal: p }).autoConfirmPending).toBe(false);
  });
});

describe('confirm, created and undo', () => {
  const receipt = { token: 'tok', count: 1, label: '笔记' as const };
  const item = { id: 'n1', kind: 'note' as const, title: 't', body: '', attachments: [] as [] };

  it('confirming needs a card with a title', () => {
    const blank = proposal();
    blank.options[0]!.items[0]!.title = field('  ');
    const s = state({ phase: 'review', proposal: blank });
    expect(sessionReducer(s, { type: 'confirmRequested' })).toBe(s);
    expect(sessionReducer(state({ phase: 'review', proposal: proposal() }), { type: 'confirmRequested' }).phase).toBe('confirming');
  });

  it('created, dismissed, keeps what was captured; undo takes the result back', () => {
    const created = run(state({ phase: 'confirming', proposal: proposal(), auto: true }), { type: 'confirmSucceeded', receipt, item });
    expect(created).toMatchObject({ phase: 'created', surface: 'pill', receipt, result: item, captured: [item] });
    const pinned = run(created, { type: 'stickyPinned', at: { x: 1, y: 2 } });
    const undone = sessionReducer(pinned, { type: 'undone' });
    expect(undone).toMatchObject({ phase: 'review', surface: 'panel', receipt: null, result: null, captured: [], sticky: null });
    const dismissed = sessionReducer(created, { type: 'createdDismissed' });
    expect(dismissed).toMatchObject({ phase: 'hidden', auto: true, captured: [item], result: item, proposal: null, receipt: null });
  });

  it('changing the kind of a result converts it inside captured too', () => {
    const created = run(state({ phase: 'confirming', proposal: proposal() }), { type: 'confirmSucceeded', receipt, item });
    const task = sessionReducer(created, { type: 'outputKindChanged', kind: 'task' });
    expect(task.result).toEqual({ ...item, kind: 'task', completed: false });
    const done = sessionReducer(task, { type: 'stickyCompletionToggled' });
    expect(done.captured).toEqual([{ ...item, kind: 'task', completed: true }]);
    expect(sessionReducer(done, { type: 'outputKindChanged', kind: 'note' }).captured).toEqual([item]);
  });
});

describe('typing and dictation keep review', () => {
  it.each(['review', 'failed', 'composing'] as const)('typing in %s keeps the phase', (phase) => {
    expect(sessionReducer(state({ phase }), { type: 'printableKeyTyped', char: 'a' })).toMatchObject({ phase, draftText: 'a' });
  });

  it.each([
    ['', null, '好', '好', 1],
    ['买', null, '牛奶', '买 牛奶', 4],
    ['买 ', null, '牛奶', '买 牛奶', 4],
    ['ab', 1, 'X', 'a Xb', 3],
    ['ab', 99, 'X', 'ab X', 4],
  ] as const)('inserting %j at %s with %j gives %j', (draft, caret, text, result, at) => {
    expect(insertTranscript(draft, caret, text)).toEqual({ text: result, caret: at });
  });

  it('an empty committed transcript only clears the partial text', () => {
    const s = state({ phase: 'hidden', partial: '半句' });
    expect(sessionReducer(s, { type: 'transcriptCommitted', text: '' })).toEqual({ ...s, partial: '' });
  });
});
