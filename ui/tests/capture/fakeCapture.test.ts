// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CaptureRoot } from '../../capture/CaptureRoot';
import { defaultFakeAdapterOptions, fakeCaptureAdapter } from '../../shared/captureSession/fakeCaptureAdapter';
import { fakeSpeech, speechChunks } from '../../shared/captureSession/fakeSpeech';
import { currentCards, switchShape } from '../../shared/captureSession/proposal';
import { emit, setTransport } from '../../shared/transport';
import { fakeTransport } from '../fakeTransport';
import { button, click, mount } from './mount';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** Settles a promise under fake timers after `ms`, or reports it still pending. */
async function after<T>(promise: Promise<T>, ms: number): Promise<{ done: boolean; value?: T; error?: unknown }> {
  const seen: { done: boolean; value?: T; error?: unknown } = { done: false };
  promise.then(
    (value) => Object.assign(seen, { done: true, value }),
    (error: unknown) => Object.assign(seen, { done: true, error }),
  );
  await vi.advanceTimersByTimeAsync(ms);
  return seen;
}

describe('speechChunks', () => {
  it.each([
    ['帮我把这个记一下', ['帮我', '把这', '个记', '一下']],
    ['ok 好的，走', ['ok', ' 好的', '，', '走']],
    ['AI生成3条', ['AI', '生成', '3', '条']],
    ['', []],
  ])('%j', (sentence, chunks) => {
    expect(speechChunks(sentence)).toEqual(chunks);
    expect(chunks.join('')).toBe(sentence);
  });
});

describe('fakeSpeech', () => {
  it('the page form shows a chunk every 180 ms and waits for stop, then gives the whole sentence', async () => {
    const speech = fakeSpeech();
    const partials: string[] = [];
    const heard = speech.start((text) => partials.push(text));
    const early = await after(heard, 180 * 4 + 5_000);
    expect(partials).toEqual(['帮我', '帮我把这', '帮我把这个记', '帮我把这个记一下']);
    expect(early.done).toBe(false);
    speech.stop();
    expect((await after(heard, 0)).value).toBe('帮我把这个记一下');
  });

  it('stopped early, it still gives the whole sentence', async () => {
    const speech = fakeSpeech();
    const partials: string[] = [];
    const heard = speech.start((text) => partials.push(text));
    await vi.advanceTimersByTimeAsync(200);
    speech.stop();
    expect((await after(heard, 1_000)).value).toBe('帮我把这个记一下');
    expect(partials).toEqual(['帮我']);
  });

  it('the self-ending form ends 160 ms after its last chunk', async () => {
    const heard = fakeSpeech('记一下', 'selfEnding').start(() => {});
    // Two chunks: out at 180 and 360 ms, so the end comes at 520 ms.
    expect((await after(heard, 519)).done).toBe(false);
    expect((await after(heard, 1)).value).toBe('记一下');
  });
});

describe('fakeCaptureAdapter', () => {
  it('answers after 1,400 ms with the sample proposal for the utterance', async () => {
    const answer = fakeCaptureAdapter().analyze({ text: '帮我记一下这封邮件', attachments: [] });
    expect((await after(answer, 1_399)).done).toBe(false);
    const { value: proposal } = await after(answer, 1);
    expect(proposal).toMatchObject({ utterance: '帮我记一下这封邮件', shape: 'note', hint: { text: '这封邮件里发现 3 个可能待办', suggests: 'task-checklist' } });
    const options = proposal!.options.map((o) => [o.shape, o.label, o.detail, o.items.map((c) => c.kind)]);
    expect(options).toEqual([
      ['note', '只记成一条笔记', '原文留档，不拆行动', ['note']],
      ['task-checklist', '记成一个待办 + 清单', '一件事，五个步骤', ['task']],
      ['tasks', '每件事一个待办', '3 条，各自挂人', ['task', 'task', 'task']],
    ]);
    const [note] = currentCards(proposal!);
    expect(note!.body.text.split('\n')).toHaveLength(3);
    const people = note!.fields.find((f) => f.key === 'people')!;
    expect(people.label).toBe('相关人');
    expect(people.value.candidates).toHaveLength(5);
    expect(people.value.candidates.filter((c) => c.proposed)).toHaveLength(3);
    expect(note!.fields.find((f) => f.key === 'project')!.value).toMatchObject({ text: '', unsure: true });
    const [checklistTask] = proposal!.options[1]!.items;
    expect(checklistTask!.body.text).toBe('');
    expect(checklistTask!.checklist.map((e) => e.done)).toEqual([false, false, false, false, false]);
    expect(checklistTask!.fields.map((f) => [f.key, f.label])).toEqual([['due', '时间'], ['people', '相关人'], ['project', '项目']]);
    expect(proposal!.options[2]!.items.every((c) => c.fields.map((f) => f.key).join() === 'people,project')).toBe(true);
  });

  it('fails the analysis when asked to, with the page text; waits and failure are read at each call', async () => {
    const options = { ...defaultFakeAdapterOptions, analyzeMs: 10, failNext: true };
    const adapter = fakeCaptureAdapter(() => options);
    const failed = await after(adapter.analyze({ text: 'x', attachments: [] }), 10);
    expect((failed.error as Error).message).toBe('暂时连不上，稍后重试。');
    options.failNext = false;
    expect((await after(adapter.analyze({ text: 'x', attachments: [] }), 10)).value?.utterance).toBe('x');
  });

  it('reads corrections after 700 ms and refuses what it does not understand', async () => {
    const adapter = fakeCaptureAdapter();
    const proposal = (await after(adapter.analyze({ text: 'x', attachments: [] }), 1_400)).value!;
    const split = adapter.revise({ proposal, instruction: '拆成三个待办' });
    expect((await after(split, 699)).done).toBe(false);
    expect((await after(split, 1)).value).toEqual({ shape: 'tasks', patches: [] });
    const nonsense = await after(adapter.revise({ proposal, instruction: '嗯' }), 700);
    expect((nonsense.error as Error).message).toBe('这句没听懂，点字段改更快。');
  });

  it.each([
    ['note', '笔记', 1],
    ['tasks', '待办', 3],
  ])('confirming the %s shape: token, count and label', async (shape, label, count) => {
    const adapter = fakeCaptureAdapter();
    const proposal = switchShape((await after(adapter.analyze({ text: 'x', attachments: [] }), 1_400)).value!, shape);
    const receipt = adapter.confirm(proposal);
    expect((await after(receipt, 319)).done).toBe(false);
    expect((await after(receipt, 1)).value).toEqual({ token: `fake-${proposal.id}-${count}`, count, label });
  });
});

describe('the capture page with its own analyser', () => {
  it('a submitted capture reaches review with the sample proposal', async () => {
    fakeTransport({ resize_capture_window: () => null, hide_capture_window: () => null, grab_selection: () => null });
    const view = mount(CaptureRoot, { adapter: fakeCaptureAdapter(), speech: fakeSpeech() });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    // Typed text goes to the conversation; a file alone is the capsule's own capture.
    await act(async () => emit('tolvik://capture-files', [{ path: '/tmp/mail.png', name: 'mail.png', size: 10, mime: 'image/png', preview_url: '' }]));
    click(button(view.container, '提交'));
    expect(view.container.querySelector('.status-pill')?.textContent).toBe('正在分析…');
    await act(async () => vi.advanceTimersByTimeAsync(1_400));
    expect(view.container.querySelector('.capsule-summary [aria-label="附件 mail.png"]')).not.toBeNull();
    expect(view.container.textContent).toContain('林晓雯来信：股东协议修订意见');
    expect(view.container.textContent).toContain('这封邮件里发现 3 个可能待办');
    expect(view.container.textContent).not.toContain('暂时连不上');
    view.unmount();
    setTransport(null);
  });
});
