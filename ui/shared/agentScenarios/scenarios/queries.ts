// Questions about the library: a one-line answer, a list that opens a page,
// and a question the filters cannot express.

import type { AgentScenario } from '../types';

const section = '9 问答';

export const queryCount: AgentScenario = {
  id: 'query-count',
  section,
  title: '一句话答案 —— 不跳转',
  utterance: '这周还有几条没做完？',
  cells: ['§9 第1格'],
  query: {
    answerKind: 'scalar',
    summary: '这周还有 3 条没做完，最早的是周四截止的「整理发票」。',
    rows: [
      { ref: { type: 'item', id: 'itm_invoices' }, title: '整理发票', meta: '9月3日截止' },
      { ref: { type: 'item', id: 'itm_quote' }, title: '把报价单发给林总', meta: '9月4日截止' },
      { ref: { type: 'item', id: 'itm_checkup' }, title: '带妈妈去体检', meta: '9月5日' },
    ],
  },
  chips: [
    { id: 'chip_week', label: '本周' },
    { id: 'chip_open', label: '未完成' },
  ],
};

export const queryList: AgentScenario = {
  id: 'query-list',
  section,
  title: '列表答案 —— 跳转 + 总结',
  utterance: '装修里王工负责的、还没做的有哪些？',
  cells: ['§9 第2格'],
  query: {
    answerKind: 'list',
    summary: '「装修」里王工负责、还没做的有 2 条，已经在项目页里筛出来了。',
    jumpTarget: { view: 'project', projectId: 'prj_renovation' },
    rows: [
      { ref: { type: 'item', id: 'itm_showroom' }, title: '验收样板间', meta: '王工 · 负责' },
      { ref: { type: 'item', id: 'itm_wiring' }, title: '确认强电走线', meta: '王工 · 负责 · 9月8日' },
    ],
  },
  chips: [
    { id: 'chip_person', label: '王工' },
    { id: 'chip_role', label: '负责' },
    { id: 'chip_open', label: '未完成' },
  ],
};

export const queryBeyondFilters: AgentScenario = {
  id: 'query-beyond-filters',
  section,
  title: '超出筛选能力 —— 降级为文字',
  utterance: '我最近是不是总在周一拖延？',
  cells: ['§9 第3格'],
  query: {
    answerKind: 'scalar',
    summary: '筛选做不到按星期几看拖延。粗看最近四周，周一截止的 6 条里有 4 条晚了一天以上，比其他日子多。',
  },
};
