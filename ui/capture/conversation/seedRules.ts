// The rules of the local reply source: which records a create request
// names, which list view a filter request asks for, and the fixed replies.
// Pure functions of their input; the waits and the rounds are seedBackend's.

import type { ProposalItem, ProposalKind } from '../../shared/agentTracePayload';
import type { FilterIntent } from '../../shared/filterIntent';
import type { CaptureAttachment } from '../../shared/captureSession/types';
import { escapeMarkdown } from './markdownText';
import type { HistoryMessage, Question, QuestionAnswer, RoundAnswer } from './types';

export const proposalMeta = '来源：本轮对话';
/** Proposed when a create request names nothing. */
export const sampleCreateTitle = '回复林晓雯关于股东协议的邮件';
export const maxCreateItems = 5;
export const defaultEventHour = 15;

const pad2 = (n: number) => String(n).padStart(2, '0');
const dayKey = (d: Date) => `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;

const kindWords: [RegExp, ProposalKind][] = [
  [/^项目/, 'project'],
  [/^文件夹/, 'folder'],
  [/^笔记/, 'note'],
  [/^(?:事件|会议|日程)/, 'event'],
  [/^任务/, 'task'],
];

/** One part of a create request as a proposed object. */
export function proposalItemOf(part: string, position: number, now: Date): ProposalItem {
  let kind: ProposalKind = 'task';
  let rest = part;
  for (const [word, k] of kindWords) {
    const match = word.exec(part);
    if (!match) continue;
    kind = k;
    rest = part.slice(match[0].length).replace(/^(?:\s+|：|:)/, '');
    break;
  }
  let title = rest.trim();
  let at: string | null = null;
  if (kind === 'event') {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + (title.includes('明天') ? 1 : 0));
    const hourMatch = /(\d{1,2})\s*点/.exec(title);
    const hour = hourMatch ? Math.min(23, Number(hourMatch[1])) : defaultEventHour;
    at = `${dayKey(day)}T${pad2(hour)}:00:00`;
    title = title.replace(/今天|明天/g, '').replace(/\d+\s*点/g, '').trim();
  }
  if (title === '') title = part;
  return { key: `ghost-${position}`, kind, title, meta: proposalMeta, at };
}

/** The records a sentence with "创建" or "新建" asks for; null when it has neither. */
export function parseCreateItems(text: string, now: Date): ProposalItem[] | null {
  const found = /创建|新建/.exec(text);
  if (!found) return null;
  const rest = text.slice(found.index + found[0].length).replace(/^(?:一个|一条|一下|：|:|，|,|\s)+/, '');
  const parts = rest
    .split(/[和、，,；;]/)
    .map((p) => p.trim())
    .filter((p) => p !== '')
    .slice(0, maxCreateItems);
  if (parts.length === 0) return [{ key: 'ghost-0', kind: 'task', title: sampleCreateTitle, meta: proposalMeta, at: null }];
  return parts.map((part, i) => proposalItemOf(part, i, now));
}

export function proposalReply(items: ProposalItem[]): string {
  const links = items.map((item) => `[@${escapeMarkdown(item.title)}](tolvik-object://ghost:${item.key})`).join('、');
  return `已创建 ${items.length} 项：${links}。点名字能看到它在哪，也可以直接编辑、移动。不想要就点取消，会从库里撤掉。`;
}

export const filterWords = ['筛', '找', '查', '只看', '分组', '排序'];

/** The name run after a label word, unless it is the "分组" of a grouping. */
function nameAfter(text: string, label: string): string | undefined {
  const pattern = new RegExp(`${label}[：:\\s]?([^\\s，,、的]+)`, 'g');
  for (const match of text.matchAll(pattern)) {
    const name = match[1];
    if (name && name !== '分组') return name;
  }
  return undefined;
}

export function parseFilterIntent(text: string): FilterIntent | null {
  const intent: FilterIntent = {};
  const kinds: ('task' | 'note' | 'event')[] = [];
  if (text.includes('任务')) kinds.push('task');
  if (text.includes('笔记')) kinds.push('note');
  if (text.includes('事件') || text.includes('日程')) kinds.push('event');
  if (kinds.length > 0) intent.kinds = kinds;
  if (['星标', '加星', '带星'].some((w) => text.includes(w))) intent.starred = true;
  if (text.includes('按时间') || text.includes('时间排')) intent.sort = 'time';
  if (text.includes('按人员分组') || text.includes('按人分组')) intent.group = 'person';
  else if (text.includes('按标签分组')) intent.group = 'tag';
  else if (text.includes('按类型分组')) intent.group = 'kind';
  else if (text.includes('按项目分组')) intent.group = 'project';
  const person = nameAfter(text, '人员');
  if (person) intent.person = person;
  const tag = nameAfter(text, '标签');
  if (tag) intent.tag = tag;
  return Object.keys(intent).length > 0 ? intent : null;
}

const kindLabels = { task: '任务', note: '笔记', event: '事件' } as const;
const groupLabels = { project: '项目', kind: '类型', person: '人员', tag: '标签' } as const;

export function describeFilterIntent(intent: FilterIntent): string {
  const parts: string[] = [];
  if (intent.kinds && intent.kinds.length > 0) parts.push(`只看${intent.kinds.map((k) => kindLabels[k]).join('、')}`);
  if (intent.starred) parts.push('只看星标');
  if (intent.person) parts.push(`人员：${intent.person}`);
  if (intent.tag) parts.push(`标签：${intent.tag}`);
  if (intent.sort === 'time') parts.push('按时间排序');
  if (intent.group) parts.push(`按${groupLabels[intent.group]}分组`);
  return parts.join('，');
}

export function filterReply(intent: FilterIntent): string {
  return `视图设好了：${escapeMarkdown(describeFilterIntent(intent))}。标题下有「✦ AI 筛选」的标记，点「清除筛选」就回到你原来的视图——这是临时的，不会存进你的设置。`;
}

const quoteHeadLength = 12;

function quoteHead(quote: string): string {
  const chars = Array.from(quote);
  return chars.length > quoteHeadLength ? `${chars.slice(0, quoteHeadLength).join('')}…` : quote;
}

/** The fixed reply, one of four shapes in turn by how many exchanges came before. */
export function cannedReply(text: string, history: HistoryMessage[], quotes: string[], attachments: CaptureAttachment[]): string {
  const q = escapeMarkdown(text);
  const templates = [
    [`收到，你说的是「${q}」。`, '这是 seed data 的回答，不是真模型——后端接上后这里就是真的回复。'],
    [
      `关于「${q}」，先给一个分段的假回答。`,
      '第一段：假装这里有一点分析。',
      '第二段：假装这里有一个结论。多轮的上下文这一版只在前端攒着，发请求时会整段带上。',
    ],
    [
      `就「${q}」而言，可以拆成三步：`,
      '1. 第一步先看清楚现状\n2. 第二步挑一个最小的切口\n3. 第三步做完再回头验证',
      '（seed data · 第三种形状）',
    ],
    [
      `这是最长的一条 seed 回复，用来试滚动。你问的是「${q}」。`,
      '长回答的意义在于把胶囊的高度顶到上限，看内容区是不是在自己内部滚动、而不是把窗口撑出屏幕。',
      '再来一段凑长度：原地修订、选中提问、多次交互并存，这些都不在本轮范围里；本轮只做对话本身。',
      '最后一段：如果你能看到这句话而没有拖动窗口，说明滚动是对的。',
    ],
  ];
  const paragraphs = [...templates[Math.floor(history.length / 2) % 4]!];
  if (quotes.length > 0) {
    const list = quotes.map((quote) => `「${escapeMarkdown(quoteHead(quote))}」`).join('、');
    paragraphs.push(`（这轮带着你选中的 ${quotes.length} 段文字：${list}，真后端会把它们作为上下文交给模型。）`);
  }
  if (attachments.length > 0) {
    const names = attachments.map((a) => escapeMarkdown(a.name)).join('、');
    paragraphs.push(`（还收到 ${attachments.length} 个附件：${names}。真后端接上后会一并交给模型。）`);
  }
  return paragraphs.join('\n\n');
}

export const seedQuestions: Question[] = [
  {
    id: 'q1',
    title: 'AI 生成的黑竖条什么时候清除？',
    options: [
      { id: 'q1a', label: '碰过变淡（推荐）' },
      { id: 'q1b', label: '碰过就消' },
      { id: 'q1c', label: '只留最近一轮' },
      { id: 'q1d', label: '永不消' },
    ],
  },
  {
    id: 'q2',
    title: 'Proposal 幽灵卡要不要带「待确认」文字标签？',
    options: [
      { id: 'q2a', label: '不带（推荐）' },
      { id: 'q2b', label: '带' },
    ],
  },
  {
    id: 'q3',
    title: '点「取消」时，幽灵卡怎么消失？',
    options: [
      { id: 'q3a', label: '收起消失（推荐）' },
      { id: 'q3b', label: '原地淡出再合拢' },
    ],
  },
];

function roundAnswerText(answer: QuestionAnswer): string {
  if (answer.kind === 'option') return answer.optionId;
  if (answer.kind === 'custom') return `「${escapeMarkdown(answer.text)}」`;
  return '跳过';
}

export function roundReply(answers: RoundAnswer[]): string {
  const lines = answers.map(({ questionId, answer }) => `- ${questionId} → ${roundAnswerText(answer)}`).join('\n');
  return [
    '好，按你定的来：',
    lines,
    '（seed data · 真后端接上后，这里是拿着这些答案重新生成的结果。答案不会被当成确认——它只是让下一步能算得出来。）',
  ].join('\n\n');
}
