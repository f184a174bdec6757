// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { conversationHistory } from '../../capture/conversation/conversationReducer';
import { escapeMarkdown } from '../../capture/conversation/markdownText';
import { seedBackend } from '../../capture/conversation/seedBackend';
import { cannedReply, describeFilterIntent, parseCreateItems, parseFilterIntent, sampleCreateTitle } from '../../capture/conversation/seedRules';
import type { Turn } from '../../capture/conversation/types';
import { useConversation, type Conversation } from '../../capture/conversation/useConversation';
import { attachment } from './captureSamples';
import { mount, type Mounted } from './mount';

const today = new Date(2026, 7, 1, 9, 30);

describe('parseCreateItems', () => {
  it('the mixed sentence proposes a task, an event tomorrow at 10:00 and a project', () => {
    expect(parseCreateItems('帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修', today)).toEqual([
      { key: 'ghost-0', kind: 'task', title: '买牛奶', meta: '来源：本轮对话', at: null },
      { key: 'ghost-1', kind: 'event', title: '评审', meta: '来源：本轮对话', at: '2026-08-02T10:00:00' },
      { key: 'ghost-2', kind: 'project', title: '装修', meta: '来源：本轮对话', at: null },
    ]);
  });

  it.each([
    ['seven parts keep the first five', '创建 a、b、c、d、e、f、g', ['a', 'b', 'c', 'd', 'e']],
    ['leading filler is dropped', '新建一个：，  笔记:周报', ['周报']],
    ['every separator splits, empty parts go', '创建 甲；乙;丙,丁，，戊', ['甲', '乙', '丙', '丁', '戊']],
    ['only the text after the first keyword counts', '先别创建 文件夹 家务 和 新建 x', ['家务', '新建 x']],
    ['nothing named: one sample task', '创建', [sampleCreateTitle]],
  ])('%s', (_, text, titles) => {
    expect(parseCreateItems(text, today)!.map((i) => i.title)).toEqual(titles);
  });

  it.each([
    ['an event without an hour is at 15:00 today', '创建 事件 复盘', '复盘', '2026-08-01T15:00:00'],
    ['30点 is held to 23:00; a title that empties is the whole part', '创建 会议 30点', '会议 30点', '2026-08-01T23:00:00'],
    ['spaces before 点; 今天 and every hour go from the title', '创建 日程：今天 9 点 站会 10点', '站会', '2026-08-01T09:00:00'],
  ])('%s', (_, text, title, at) => {
    const [item] = parseCreateItems(text, today)!;
    expect(item).toMatchObject({ kind: 'event', title, at });
  });

  it('a sentence without the keywords is no create request', () => {
    expect(parseCreateItems('今天天气', today)).toBeNull();
  });
});

describe('parseFilterIntent and describeFilterIntent', () => {
  it.each([
    ['只看任务，按时间', { kinds: ['task'], sort: 'time' }, '只看任务，按时间排序'],
    ['按人员分组', { group: 'person' }, '按人员分组'],
    ['找日程和笔记里带星的', { kinds: ['note', 'event'], starred: true }, '只看笔记、事件，只看星标'],
    ['查人员：小王的任务，按标签分组', { kinds: ['task'], group: 'tag', person: '小王' }, '只看任务，人员：小王，按标签分组'],
    ['筛 标签 工作、时间排', { sort: 'time', tag: '工作' }, '标签：工作，按时间排序'],
    ['按人分组', { group: 'person' }, '按人员分组'],
  ])('%s', (text, intent, summary) => {
    expect(parseFilterIntent(text)).toEqual(intent);
    expect(describeFilterIntent(parseFilterIntent(text)!)).toBe(summary);
  });

  it('a sentence with no key gives no intent', () => {
    expect(parseFilterIntent('帮我找找')).toBeNull();
  });
});

describe('cannedReply', () => {
  const history = (n: number) => Array.from({ length: n }, (_, i) => ({ role: i % 2 ? 'assistant' : 'user', content: 'x' }) as const);
  it.each([
    [0, '收到，你说的是「你好」。'],
    [3, '关于「你好」，先给一个分段的假回答。'],
    [4, '就「你好」而言，可以拆成三步：'],
    [7, '这是最长的一条 seed 回复，用来试滚动。你问的是「你好」。'],
    [8, '收到，你说的是「你好」。'],
  ])('after %i history messages it opens with %s', (n, first) => {
    expect(cannedReply('你好', history(n), [], []).split('\n\n')[0]).toBe(first);
  });

  it('names the quotes cut to twelve characters and the attachments', () => {
    const reply = cannedReply('看看', [], ['一二三四五六七八九十甲乙丙', '短的'], [attachment('a', { name: 'a.png' }), attachment('b', { name: 'b.pdf' })]);
    expect(reply.split('\n\n').slice(2)).toEqual([
      '（这轮带着你选中的 2 段文字：「一二三四五六七八九十甲乙…」、「短的」，真后端会把它们作为上下文交给模型。）',
      '（还收到 2 个附件：a\\.png、b\\.pdf。真后端接上后会一并交给模型。）',
    ]);
  });
});

describe('escapeMarkdown', () => {
  it.each([
    ['[x](tolvik-object://id:itm_1)', '\\[x\\]\\(tolvik\\-object\\:\\/\\/id\\:itm\\_1\\)'],
    ['<b>粗</b> *强* # 1. `码`', '\\<b\\>粗\\<\\/b\\> \\*强\\* \\# 1\\. \\`码\\`'],
    ['两行\n\n  第二行', '两行\\\n第二行'],
    ['中文，没有要转的', '中文，没有要转的'],
  ])('%j', (text, escaped) => {
    expect(escapeMarkdown(text)).toBe(escaped);
  });
});

describe('seedBackend', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const ask = (backend: ReturnType<typeof seedBackend>, text: string, quotes: string[] = []) =>
    backend.ask({ history: [], text, attachments: [], quotes });

  it('answers after 900 ms; a create request is a proposal reply with links to the proposed objects', async () => {
    const backend = seedBackend(() => today);
    let answer: Awaited<ReturnType<typeof backend.ask>> | undefined;
    void ask(backend, '帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修').then((a) => (answer = a));
    await vi.advanceTimersByTimeAsync(899);
    expect(answer).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(answer!.reply).toBe(
      '已创建 3 项：[@买牛奶](tolvik-object://ghost:ghost-0)、[@评审](tolvik-object://ghost:ghost-1)、[@装修](tolvik-object://ghost:ghost-2)。点名字能看到它在哪，也可以直接编辑、移动。不想要就点取消，会从库里撤掉。',
    );
    expect(answer!.stage).toMatchObject({ kind: 'proposal', roundId: 'round-1' });
  });

  it('rules apply in order: failure, questions, create, filter, canned', async () => {
    const backend = seedBackend(() => today);
    const settled = Promise.allSettled([
      ask(backend, '新建 失败的任务'),
      ask(backend, '问我 新建 任务'),
      ask(backend, '新建 只看任务'),
      ask(backend, '只看任务，按时间'),
      ask(backend, '查一下天气'),
    ]);
    await vi.advanceTimersByTimeAsync(900);
    const [failed, questions, create, filter, canned] = await settled;
    expect(failed).toMatchObject({ status: 'rejected', reason: { message: '（演示）这一次是故意失败的——问题里带了「失败」两个字' } });
    expect(questions).toMatchObject({ status: 'fulfilled', value: { reply: '这个我拿不准，先跟你确认几件事。', stage: { kind: 'questions', roundId: 'round-1' } } });
    expect(create).toMatchObject({ status: 'fulfilled', value: { stage: { kind: 'proposal', roundId: 'round-2' } } });
    expect(filter).toMatchObject({
      status: 'fulfilled',
      value: {
        reply: '视图设好了：只看任务，按时间排序。标题下有「✦ AI 筛选」的标记，点「清除筛选」就回到你原来的视图——这是临时的，不会存进你的设置。',
        stage: { kind: 'filter', intent: { kinds: ['task'], sort: 'time' } },
      },
    });
    expect(canned).toMatchObject({ status: 'fulfilled', value: { reply: expect.stringMatching(/^收到，你说的是「查一下天气」。/) } });
    expect((canned as PromiseFulfilledResult<{ stage?: unknown }>).value.stage).toBeUndefined();
  });

  it('a round answered once, or forgotten, is gone', async () => {
    const backend = seedBackend(() => today);
    const opened = ask(backend, '问我');
    await vi.advanceTimersByTimeAsync(900);
    const roundId = ((await opened).stage as { roundId: string }).roundId;
    const first = backend.answerRound(roundId, [
      { questionId: 'q1', answer: { kind: 'option', optionId: 'q1b' } },
      { questionId: 'q2', answer: { kind: 'custom', text: '看 *情况*' } },
      { questionId: 'q3', answer: { kind: 'skipped' } },
    ]);
    const again = backend.answerRound(roundId, []).catch((e: Error) => e.message);
    await vi.advanceTimersByTimeAsync(900);
    expect((await first).reply).toBe(
      '好，按你定的来：\n\n- q1 → q1b\n- q2 → 「看 \\*情况\\*」\n- q3 → 跳过\n\n（seed data · 真后端接上后，这里是拿着这些答案重新生成的结果。答案不会被当成确认——它只是让下一步能算得出来。）',
    );
    expect(await again).toBe('（演示）这一轮提问已经不在了，重新问一次吧');
  });
});

describe('the conversation', () => {
  let view: Mounted;
  let conversation: Conversation;
  const stages: [string, string][] = [];

  function Probe() {
    conversation = useConversation({ onStage: (stage, turnId) => stages.push([stage.kind, turnId]) });
    return null;
  }

  beforeEach(() => {
    vi.useFakeTimers();
    stages.length = 0;
    view = mount(Probe, {});
  });
  afterEach(() => {
    view.unmount();
    vi.useRealTimers();
  });

  const wait = (ms = 900) => act(async () => vi.advanceTimersByTimeAsync(ms));
  const turns = () => conversation.state.turns;
  const lastTurn = () => turns().at(-1)!;
  const say = (text: string) => act(() => void conversation.ask(text, [], []));

  it('asks one question at a time and refuses blank ones', async () => {
    let taken: boolean[] = [];
    act(() => void (taken = [conversation.ask('  ', [], []), conversation.ask('你好', [], []), conversation.ask('再问', [], [])]));
    expect(taken).toEqual([false, true, false]);
    expect(lastTurn().status).toBe('thinking');
    await wait();
    expect(lastTurn()).toMatchObject({ status: 'answered', utterance: '你好' });
    expect(stages).toEqual([]);
  });

  it('a failed turn fails again on retry with the demonstration text', async () => {
    await say('这次会失败吗');
    await wait();
    expect(lastTurn()).toMatchObject({ status: 'failed', error: '（演示）这一次是故意失败的——问题里带了「失败」两个字' });
    act(() => conversation.retry(lastTurn().id));
    expect(lastTurn().status).toBe('thinking');
    await wait();
    expect(lastTurn().status).toBe('failed');
  });

  it('three questions: a second-then-first answer drops the second; the last one submits the round', async () => {
    await say('问我');
    await wait();
    const turn = lastTurn();
    expect(turn.status).toBe('asking');
    act(() => conversation.answerQuestion('q2', { kind: 'option', optionId: 'q2b' }));
    expect(lastTurn()).toMatchObject({ answers: { q2: { kind: 'option', optionId: 'q2b' } }, questionIndex: 0 });
    act(() => conversation.answerQuestion('q1', { kind: 'skipped' }));
    expect(lastTurn()).toMatchObject({ answers: { q1: { kind: 'skipped' } }, questionIndex: 1 });
    act(() => conversation.answerQuestion('nope', { kind: 'skipped' }));
    expect(Object.keys(lastTurn().answers)).toEqual(['q1']);
    act(() => conversation.answerQuestion('q2', { kind: 'custom', text: '都行' }));
    act(() => conversation.answerQuestion('q3', { kind: 'option', optionId: 'q3a' }));
    expect(lastTurn().status).toBe('thinking');
    await wait();
    expect(lastTurn().status).toBe('answered');
    expect(lastTurn().reply).toContain('- q1 → 跳过\n- q2 → 「都行」\n- q3 → q3a');
    expect(stages).toEqual([['questions', turn.id]]);
  });

  it('a cancelled round with answers goes into the history, and a plain question still gets a canned reply', async () => {
    await say('问我');
    await wait();
    act(() => conversation.answerQuestion('q1', { kind: 'option', optionId: 'q1a' }));
    act(() => conversation.cancelQuestions());
    expect(lastTurn().status).toBe('cancelled');
    expect(conversationHistory(turns())).toEqual([
      { role: 'user', content: '问我' },
      {
        role: 'assistant',
        content: '这个我拿不准，先跟你确认几件事。\n- AI 生成的黑竖条什么时候清除？\n- Proposal 幽灵卡要不要带「待确认」文字标签？\n- 点「取消」时，幽灵卡怎么消失？',
      },
      { role: 'user', content: '- AI 生成的黑竖条什么时候清除？ → 碰过变淡（推荐）' },
    ]);
    await say('随便聊聊');
    await wait();
    // Three history messages count as one earlier exchange.
    expect(lastTurn().reply.startsWith('关于「随便聊聊」，先给一个分段的假回答。')).toBe(true);
  });

  it('a new question cancels an asking turn; paging stays within the questions and the turns', async () => {
    await say('问我');
    await wait();
    act(() => conversation.pageQuestion(1));
    act(() => conversation.pageQuestion(5));
    expect(lastTurn().questionIndex).toBe(1);
    await say('换个话题');
    expect(turns().map((t) => t.status)).toEqual(['cancelled', 'thinking']);
    await wait();
    expect(conversation.state.viewIndex).toBe(1);
    act(() => conversation.goPrev());
    act(() => conversation.goPrev());
    expect(conversation.state.viewIndex).toBe(0);
    act(() => conversation.goNext());
    act(() => conversation.goNext());
    expect(conversation.state.viewIndex).toBe(1);
  });

  it('a proposal turn takes one decision; a reply after starting anew lands nowhere', async () => {
    await say('新建 买牛奶');
    await wait();
    const id = lastTurn().id;
    expect(stages).toEqual([['proposal', id]]);
    act(() => conversation.decide(id, 'confirm'));
    act(() => conversation.decide(id, 'cancel'));
    expect(lastTurn().decision).toBe('confirm');
    await say('新建 面包');
    act(() => conversation.startNew());
    await wait();
    expect(turns()).toEqual([]);
    expect(stages).toHaveLength(1);
  });

  it('history: answered turns give both sides; thinking, failed and unanswered cancelled turns nothing', () => {
    const turn = (over: Partial<Turn>): Turn => ({
      id: 't', utterance: '问', attachments: [], quotes: [], reply: '答', status: 'answered', error: null, answers: {}, questionIndex: 0, ...over,
    });
    expect(
      conversationHistory([turn({}), turn({ status: 'thinking' }), turn({ status: 'failed' }), turn({ status: 'cancelled' }), turn({ utterance: '再问', reply: '再答' })]),
    ).toEqual([
      { role: 'user', content: '问' },
      { role: 'assistant', content: '答' },
      { role: 'user', content: '再问' },
      { role: 'assistant', content: '再答' },
    ]);
  });
});
