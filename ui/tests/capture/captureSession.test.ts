// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useCaptureSession, type CaptureSession } from '../../shared/captureSession/captureSession';
import type { CaptureAdapter, CaptureProposal, CaptureSpeech } from '../../shared/captureSession/types';
import { field, proposal } from './captureSamples';
import { mount, type Mounted } from './mount';
import { act } from 'react';

// A test double of the analyser: answers after the given delays.
function analyser(answer: () => CaptureProposal = () => proposal(), delays = { analyze: 0, confirm: 0 }) {
  const adapter: CaptureAdapter = {
    analyze: vi.fn(async () => {
      await new Promise((r) => setTimeout(r, delays.analyze));
      return answer();
    }),
    revise: vi.fn(async () => ({ patches: [{ itemId: 'n1', key: 'title', text: '新标题' }, { itemId: 'n1', key: 'body', text: '新正文' }] })),
    confirm: vi.fn(async () => {
      await new Promise((r) => setTimeout(r, delays.confirm));
      return { token: 'tok', count: 1, label: '笔记' as const };
    }),
    undo: vi.fn(async () => {}),
  };
  return adapter;
}

// Dictation the test drives by hand.
function dictation() {
  let finish: (text: string) => void = () => {};
  let report: (text: string) => void = () => {};
  const speech: CaptureSpeech = {
    start: vi.fn((onPartial) => {
      report = onPartial;
      return new Promise<string>((done) => (finish = done));
    }),
    stop: vi.fn(() => finish('帮我记一下')),
  };
  return { speech, partial: (t: string) => act(() => report(t)) };
}

let view: Mounted | null = null;
let capture: CaptureSession;

function Probe(props: { adapter: CaptureAdapter; speech: CaptureSpeech }) {
  capture = useCaptureSession(props);
  return null;
}

function start(adapter: CaptureAdapter, speech: CaptureSpeech = dictation().speech) {
  view = mount(Probe, { adapter, speech });
  act(() => capture.dispatch({ type: 'opened' }));
}

const send = (...events: Parameters<CaptureSession['dispatch']>[0][]) => act(() => events.forEach((e) => capture.onEvent(e)));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  view?.unmount();
  view = null;
  vi.useRealTimers();
});

describe('analysis', () => {
  it('shows "analyzing" for at least 600 ms even when the analyser is fast', async () => {
    const adapter = analyser();
    start(adapter);
    send({ type: 'draftTextChanged', text: '买牛奶' }, { type: 'submitted' });
    await act(async () => vi.advanceTimersByTimeAsync(599));
    expect(capture.session.phase).toBe('analyzing');
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(capture.session.phase).toBe('review');
    expect(adapter.analyze).toHaveBeenCalledWith({ text: '买牛奶', attachments: [] });
  });

  it('a failure shows its text in the failed phase', async () => {
    const adapter = analyser();
    vi.mocked(adapter.analyze).mockRejectedValueOnce(new Error('暂时连不上，稍后重试。'));
    start(adapter);
    send({ type: 'draftTextChanged', text: 'x' }, { type: 'submitted' });
    await act(async () => vi.advanceTimersByTimeAsync(600));
    expect(capture.session).toMatchObject({ phase: 'failed', error: '暂时连不上，稍后重试。' });
  });

  it('hiding during the analysis drops its answer and the next show analyses again', async () => {
    const adapter = analyser(undefined, { analyze: 1_000, confirm: 0 });
    start(adapter);
    send({ type: 'draftTextChanged', text: 'x' }, { type: 'submitted' });
    send({ type: 'toggled' });
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    expect(capture.session.phase).toBe('hidden');
    send({ type: 'opened' });
    expect(capture.session).toMatchObject({ phase: 'analyzing', surface: 'pill' });
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    expect(capture.session.phase).toBe('review');
    expect(adapter.analyze).toHaveBeenCalledTimes(2);
  });
});

describe('auto', () => {
  it('confirms at once when nothing is uncertain', async () => {
    const adapter = analyser();
    start(adapter);
    send({ type: 'autoToggled' }, { type: 'draftTextChanged', text: 'x' }, { type: 'submitted' });
    await act(async () => vi.advanceTimersByTimeAsync(600));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(adapter.confirm).toHaveBeenCalledTimes(1);
    expect(capture.session).toMatchObject({ phase: 'created', surface: 'pill', result: { id: 'n1', kind: 'note' } });
  });

  it('stops in review on the pill with an unsure field', async () => {
    const unsure = proposal();
    unsure.options[0]!.items[0]!.fields[1]!.value = field('', { unsure: true });
    const adapter = analyser(() => unsure);
    start(adapter);
    send({ type: 'autoToggled' }, { type: 'draftTextChanged', text: 'x' }, { type: 'submitted' });
    await act(async () => vi.advanceTimersByTimeAsync(600));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(adapter.confirm).not.toHaveBeenCalled();
    expect(capture.session).toMatchObject({ phase: 'review', surface: 'pill' });
  });
});

describe('review', () => {
  async function inReview(adapter: CaptureAdapter) {
    start(adapter);
    send({ type: 'draftTextChanged', text: 'x' }, { type: 'submitted' });
    await act(async () => vi.advanceTimersByTimeAsync(600));
  }

  it('a correction skips the edited field and highlights the others for 1,800 ms', async () => {
    const adapter = analyser();
    await inReview(adapter);
    send({ type: 'fieldEdited', itemId: 'n1', key: 'title', text: '我的标题' }, { type: 'draftTextChanged', text: '标题改成 别的' });
    await act(async () => capture.send());
    expect(adapter.revise).toHaveBeenCalledWith({ proposal: expect.any(Object), instruction: '标题改成 别的' });
    const card = capture.session.proposal!.options[0]!.items[0]!;
    expect([card.title.text, card.body.text]).toEqual(['我的标题', '新正文']);
    expect(capture.session).toMatchObject({ highlighted: ['n1:body'], draftText: '', isRevising: false });
    await act(async () => vi.advanceTimersByTimeAsync(1_799));
    expect(capture.session.highlighted).toEqual(['n1:body']);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(capture.session.highlighted).toEqual([]);
  });

  it('confirm, then undo, then a failed confirm goes back to review with its text', async () => {
    const adapter = analyser();
    await inReview(adapter);
    act(() => capture.onEvent({ type: 'confirmRequested' }));
    expect(capture.session.phase).toBe('confirming');
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(capture.session).toMatchObject({ phase: 'created', receipt: { count: 1 }, captured: [{ id: 'n1' }] });
    await act(async () => capture.undo());
    expect(adapter.undo).toHaveBeenCalledWith({ token: 'tok', count: 1, label: '笔记' });
    expect(capture.session).toMatchObject({ phase: 'review', receipt: null, captured: [] });
    vi.mocked(adapter.confirm).mockRejectedValueOnce(new Error('network down'));
    await act(async () => capture.confirm());
    expect(capture.session).toMatchObject({ phase: 'review', surface: 'panel', error: '暂时连不上，稍后重试。' });
  });
});

describe('pressing twice', () => {
  it('confirms once, undoes once and revises once', async () => {
    const adapter = analyser(undefined, { analyze: 0, confirm: 100 });
    start(adapter);
    send({ type: 'draftTextChanged', text: 'x' }, { type: 'submitted' });
    await act(async () => vi.advanceTimersByTimeAsync(600));
    act(() => {
      void capture.confirm();
      void capture.confirm();
    });
    await act(async () => vi.advanceTimersByTimeAsync(100));
    act(() => {
      void capture.undo();
      void capture.undo();
    });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    act(() => {
      void capture.revise('明天');
      void capture.revise('后天');
    });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect([adapter.confirm, adapter.undo, adapter.revise].map((f) => vi.mocked(f).mock.calls.length)).toEqual([1, 1, 1]);
  });
});

describe('dictation', () => {
  it('partial text shows while listening; stopping commits the whole text at the caret', async () => {
    const { speech, partial } = dictation();
    start(analyser(), speech);
    send({ type: 'draftTextChanged', text: '注意', caret: 2 });
    act(() => capture.toggleVoice());
    partial('帮我');
    expect(capture.session).toMatchObject({ isListening: true, partial: '帮我' });
    act(() => capture.toggleVoice());
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(speech.stop).toHaveBeenCalled();
    expect(capture.session).toMatchObject({ isListening: false, partial: '', draftText: '注意 帮我记一下', caret: 8 });
  });

  it('a cancelled dictation commits nothing; a failing one raises its text', async () => {
    const { speech } = dictation();
    start(analyser(), speech);
    act(() => capture.toggleVoice());
    act(() => capture.cancelVoice());
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(capture.session).toMatchObject({ isListening: false, draftText: '' });
    vi.mocked(speech.start).mockRejectedValueOnce(new Error('麦克风不可用'));
    act(() => capture.toggleVoice());
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(capture.session).toMatchObject({ isListening: false, error: '麦克风不可用' });
  });
});
