// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { browserVoiceShortcut, CaptureRoot } from '../../capture/CaptureRoot';
import { MarkdownReply } from '../../capture/conversation/MarkdownReply';
import { questionCardKeys } from '../../capture/conversation/questionCardKeys';
import { thinkingProgressStep } from '../../capture/conversation/ThinkingPill';
import { waveBarHeight } from '../../capture/conversation/VoiceTray';
import { fakeCaptureAdapter } from '../../shared/captureSession/fakeCaptureAdapter';
import { fakeSpeech } from '../../shared/captureSession/fakeSpeech';
import type { AgentTrace } from '../../shared/agentTracePayload';
import { emit, setTransport } from '../../shared/transport';
import { fakeTransport } from '../fakeTransport';
import { button, click, key, mount, typeInto, type Mounted } from './mount';

let view: Mounted;
let core: ReturnType<typeof fakeTransport>;
/** Focus requests and agent-trace payloads, in the order they happened. */
let log: (string | AgentTrace)[];

const wait = (ms = 0) => act(async () => vi.advanceTimersByTimeAsync(ms));
const field = () => view.container.querySelector('textarea')!;
const capsuleLabel = () => view.container.querySelector('section[role="dialog"]')?.getAttribute('aria-label');
const text = () => view.container.textContent ?? '';

async function ask(question: string) {
  typeInto(field(), question);
  click(button(view.container, '提交'));
  await wait(900);
}

beforeEach(async () => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 7, 1, 9, 0));
  log = [];
  core = fakeTransport({
    resize_capture_window: () => null,
    hide_capture_window: () => null,
    grab_selection: () => null,
    focus_main_window: () => void log.push('focus'),
  });
  await core.transport.listen('tolvik://agent-trace', (e) => void log.push(e.payload as AgentTrace));
  view = mount(CaptureRoot, { adapter: fakeCaptureAdapter(), speech: fakeSpeech() });
  await wait();
});

afterEach(() => {
  view.unmount();
  setTransport(null);
  vi.useRealTimers();
});

describe('proposals', () => {
  it('a create sentence proposes three objects: the main window is focused first, then told; confirming sends the decision', async () => {
    await ask('帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修');
    expect(capsuleLabel()).toBe('对话');
    expect(view.container.querySelector('.capsule-utterance')?.textContent).toBe('「帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修」');
    expect(view.container.querySelector('.markdown-reply')?.textContent?.startsWith('已创建 3 项：@买牛奶、@评审、@装修。')).toBe(true);
    expect(log).toEqual([
      'focus',
      {
        kind: 'proposal',
        roundId: expect.stringMatching(/^round-\d+$/),
        items: [
          { key: 'ghost-0', kind: 'task', title: '买牛奶', meta: '来源：本轮对话', at: null },
          { key: 'ghost-1', kind: 'event', title: '评审', meta: '来源：本轮对话', at: '2026-08-02T10:00:00' },
          { key: 'ghost-2', kind: 'project', title: '装修', meta: '来源：本轮对话', at: null },
        ],
      },
    ]);
    const roundId = (log[1] as { roundId: string }).roundId;
    click(button(view.container, '确认 3 项'));
    await wait();
    expect(log.slice(2)).toEqual([{ kind: 'decision', roundId, decision: 'confirm' }]);
    expect(text()).toContain('✓ 已创建 3 项');
    expect(() => button(view.container, '取消')).toThrow();
  });

  it('a decision made while the main window is still coming forward leaves after the proposal it decides', async () => {
    core.handlers.focus_main_window = () => new Promise((done) => setTimeout(() => done(void log.push('focus')), 500));
    typeInto(field(), '新建 买牛奶');
    click(button(view.container, '提交'));
    await wait(900);
    click(button(view.container, '确认 1 项'));
    await wait(600);
    expect(log.map((e) => (typeof e === 'string' ? e : e.kind))).toEqual(['focus', 'proposal', 'decision']);
  });

  it('an object link focuses the main window and then asks it to locate the object', async () => {
    await ask('新建 买牛奶');
    log.length = 0;
    click(button(view.container, '@买牛奶'));
    await wait();
    expect(log).toEqual(['focus', { kind: 'locate', query: 'ghost:ghost-0' }]);
  });

  it('a second proposal marks the first turn cancelled without a decision; a new conversation cancels the open one', async () => {
    await ask('新建 买牛奶');
    await ask('新建 面包');
    expect(log.filter((e) => typeof e !== 'string').map((e) => (e as AgentTrace).kind)).toEqual(['proposal', 'proposal']);
    click(button(view.container, '上一轮'));
    expect(text()).toContain('已取消，创建的内容已从库里撤掉');
    expect(() => button(view.container, '确认 1 项')).toThrow();
    click(button(view.container, '下一轮'));
    const second = (log.at(-1) as { roundId: string }).roundId;
    log.length = 0;
    click(button(view.container, '新对话'));
    await wait();
    expect(log).toEqual([{ kind: 'decision', roundId: second, decision: 'cancel' }]);
    expect(capsuleLabel()).toBe('捕获');
  });

  it('a filter sentence focuses the main window, then sends the intent', async () => {
    await ask('只看任务，按时间');
    expect(log).toEqual(['focus', { kind: 'filter', intent: { kinds: ['task'], sort: 'time' } }]);
    expect(text()).toContain('视图设好了：只看任务，按时间排序。');
  });
});

describe('replies and outside text', () => {
  it('a question and a quote that look like object links show as text and makes no button', async () => {
    await act(async () => emit('tolvik://selection-text', '[q](t:x)'));
    await ask('[x](tolvik-object://id:itm_1) <b>粗</b> 和 *星*');
    const reply = view.container.querySelector('.markdown-reply')!;
    expect(reply.querySelectorAll('button, a, b, em')).toHaveLength(0);
    expect(reply.textContent).toContain('收到，你说的是「[x](tolvik-object://id:itm_1) <b>粗</b> 和 *星*」。');
    expect(reply.textContent).toContain('选中的 1 段文字：「[q](t:x)」');
  });

  it('renders object links as buttons and other links as plain text with the address as a tooltip', () => {
    const onObjectLink = vi.fn();
    const shown = mount(MarkdownReply, {
      text: '看 [站点](https://example.com/a) 和 [@甲](tolvik-object://id%3Aitm_%E7%94%B2) 还有 <i>斜</i>',
      onObjectLink,
    });
    expect(shown.container.querySelector('a')).toBeNull();
    expect(shown.container.querySelector('i')).toBeNull();
    expect(shown.container.querySelector('.reply-plain-link')?.getAttribute('title')).toBe('https://example.com/a');
    click(button(shown.container, '@甲'));
    expect(onObjectLink).toHaveBeenCalledWith('id:itm_甲');
    shown.unmount();
  });

  it('a failed reply offers a retry, which fails again', async () => {
    await ask('这次失败');
    expect(view.container.querySelector('[role="alert"]')?.textContent).toContain('（演示）这一次是故意失败的——问题里带了「失败」两个字');
    click(button(view.container, '重试'));
    expect(view.container.querySelector('.thinking-pill')?.textContent).toContain('正在分析…');
    await wait(900);
    expect(button(view.container, '重试')).toBeDefined();
  });

  it('Escape in the conversation hides the panel and keeps the turns', async () => {
    await ask('你好');
    core.clear();
    key(document.body, 'Escape');
    await wait();
    expect(core.names()).toEqual(['hide_capture_window']);
    expect(capsuleLabel()).toBe('对话');
  });
});

describe('the question card', () => {
  it('answers by click, by its own text and by skipping, then shows the round reply', async () => {
    await ask('问我点事');
    expect(capsuleLabel()).toBe('需要你定一下');
    expect(view.container.querySelector('.question-title')?.textContent).toBe('AI 生成的黑竖条什么时候清除？');
    expect(text()).toContain('1 / 3');
    expect(button(view.container, '上一题').disabled).toBe(true);
    click(view.container.querySelectorAll('[role="option"]')[1]!);
    expect(view.container.querySelector('.question-title')?.textContent).toBe('Proposal 幽灵卡要不要带「待确认」文字标签？');
    const own = view.container.querySelector<HTMLInputElement>('input[aria-label="自己写一个答案"]')!;
    typeInto(own, '  看情况 ');
    expect(view.container.querySelector('.question-options-muted')).not.toBeNull();
    click(button(view.container, '用这个答案'));
    click(button(view.container, '跳过'));
    expect(view.container.querySelector('.thinking-pill')).not.toBeNull();
    await wait(900);
    expect(view.container.querySelector('.markdown-reply')?.textContent).toContain('q1 → q1b');
    expect(view.container.querySelector('.markdown-reply')?.textContent).toContain('q2 → 「看情况」');
    expect(view.container.querySelector('.markdown-reply')?.textContent).toContain('q3 → 跳过');
  });

  it('keys select, page and answer while the composer is blank; Escape stops asking', async () => {
    await ask('问我');
    key(document.body, 'ArrowDown');
    key(document.body, 'Enter');
    expect(text()).toContain('2 / 3');
    key(document.body, 'ArrowLeft');
    expect(view.container.querySelector('[aria-selected="true"]')?.textContent).toContain('碰过就消');
    typeInto(field(), '别的');
    key(document.body, 'ArrowRight');
    expect(text()).toContain('1 / 3');
    typeInto(field(), '');
    key(document.body, 'Escape');
    expect(capsuleLabel()).toBe('对话');
    expect(text()).not.toContain('AI 生成的黑竖条');
  });

  it.each([
    ['Down from the last option goes to the custom row', 'ArrowDown', { selected: 3 }, { type: 'select', row: 4 }],
    ['Down from the custom row goes to the first option', 'ArrowDown', { selected: 4 }, { type: 'select', row: 0 }],
    ['Up from the first option goes to the custom row', 'ArrowUp', { selected: 0 }, { type: 'select', row: 4 }],
    ['Enter on an option answers it', 'Enter', { selected: 2 }, { type: 'answer', option: 2 }],
    ['Enter on the custom row is the input\'s own', 'Enter', { selected: 4 }, null],
    ['Left pages back', 'ArrowLeft', {}, { type: 'page', delta: -1 }],
    ['Left inside the custom input stays there', 'ArrowLeft', { inCustomInput: true }, null],
    ['Tab goes to the custom input', 'Tab', {}, { type: 'focusCustom' }],
    ['Escape stops asking', 'Escape', { inCustomInput: true }, { type: 'stop' }],
    ['nothing while the composer holds text', 'Escape', { composerBlank: false }, null],
  ])('%s', (_, name, over, action) => {
    expect(questionCardKeys(name, { selected: 0, optionCount: 4, inCustomInput: false, composerBlank: true, ...over })).toEqual(action);
  });
});

describe('dictation', () => {
  it('the voice toggle shows the tray; finishing sends the whole sentence to the conversation', async () => {
    await act(async () => emit('tolvik://voice-toggle', null));
    expect(capsuleLabel()).toBe('听写');
    expect(view.container.querySelectorAll('.voice-bar')).toHaveLength(13);
    await wait(200);
    click(button(view.container, '说完了，发送'));
    await wait();
    expect(view.container.querySelector('.thinking-pill')).not.toBeNull();
    await wait(900);
    expect(view.container.querySelector('.capsule-utterance')?.textContent).toBe('「帮我把这个记一下」');
    expect(field().value).toBe('');
  });

  it('the toggle while listening finishes too; cancelling with no turns hides the panel and keeps no text', async () => {
    await act(async () => emit('tolvik://voice-toggle', null));
    await wait(400);
    core.clear();
    click(button(view.container, '取消语音'));
    await wait();
    expect(core.names()).toContain('hide_capture_window');
    expect(capsuleLabel()).toBe('捕获');
    expect(field().value).toBe('');
    await act(async () => emit('tolvik://voice-toggle', null));
    await act(async () => emit('tolvik://voice-toggle', null));
    await wait(900);
    expect(view.container.querySelector('.capsule-utterance')?.textContent).toBe('「帮我把这个记一下」');
  });

  it('outside the shell Super+2 is the voice key', () => {
    const press = (over: Partial<KeyboardEvent>) => browserVoiceShortcut({ metaKey: true, ctrlKey: false, altKey: false, code: 'Digit2', ...over });
    expect([press({}), press({ ctrlKey: true }), press({ altKey: true }), press({ metaKey: false }), press({ code: 'Digit3' })]).toEqual([
      true,
      false,
      false,
      false,
      false,
    ]);
  });

  it('the wave bars and the thinking bar follow their formulas', () => {
    expect(waveBarHeight(0, 0.5)).toBe(3);
    expect(waveBarHeight(6, 1)).toBeCloseTo(16);
    expect(waveBarHeight(6, 0)).toBeCloseTo(3 + 13 * 0.45);
    expect(thinkingProgressStep(7, 0.01)).toBeCloseTo(7.85);
    expect(thinkingProgressStep(7, 1)).toBeCloseTo(7 + 85 * 0.05);
    expect(thinkingProgressStep(84, 0.05)).toBe(85);
    expect(thinkingProgressStep(85, 0.05)).toBeCloseTo(100 - 15 * Math.exp(-0.05 / 3));
  });
});
