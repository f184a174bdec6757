// One field of a record at a time: dates, project, title, star, people,
// checklist, body, attachments, tags, a note's date, a repeating task.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const section = '4 Item 字段';

export const itemPostpone: AgentScenario = {
  id: 'item-postpone',
  section,
  title: '改期（日期有歧义）',
  utterance: '把「交设计稿」推到下周五',
  cells: ['§4 第1格'],
  receipts: [
    receipt('T2', '把「交设计稿」改到哪天？', [
      entity(
        'item',
        'itm_design_draft',
        'update',
        { kind: 'task', title: '交设计稿', done: false, dueDate: '2026-09-11', projectName: '青禾品牌手册' },
        [change('dueDate', '2026-09-04', '2026-09-11')],
        {
          ambiguities: [
            {
              field: 'dueDate',
              ask: '「下周五」是指哪一天？',
              candidates: [
                { value: '2026-09-11', label: '9月11日（下周五）' },
                { value: '2026-09-04', label: '9月4日（这周五）' },
              ],
              blocking: true,
            },
          ],
        },
      ),
    ]),
  ],
  revised: [
    receipt('T2', '把「交设计稿」改到 9月18日？', [
      entity(
        'item',
        'itm_design_draft',
        'update',
        { kind: 'task', title: '交设计稿', done: false, dueDate: '2026-09-18', projectName: '青禾品牌手册' },
        [change('dueDate', '2026-09-04', '2026-09-18')],
      ),
    ]),
  ],
};

export const fieldProject: AgentScenario = {
  id: 'field-project',
  section,
  title: '归属 Project',
  utterance: '「写招聘 JD」应该放在秋季招聘里',
  cells: ['§4 第2格'],
  receipts: [
    receipt('T1', '把「写招聘 JD」移到「秋季招聘」？', [
      entity(
        'item',
        'itm_job_post',
        'update',
        { kind: 'task', title: '写招聘 JD', done: false, projectId: 'prj_hiring', projectName: '秋季招聘' },
        [change('projectName', '公司杂务', '秋季招聘')],
      ),
    ]),
  ],
};

export const fieldTitle: AgentScenario = {
  id: 'field-title',
  section,
  title: '改标题',
  utterance: '「开会」那条标题改成「和青禾对品牌色」',
  cells: ['§4 第3格'],
  receipts: [
    receipt('T1', '改标题为「和青禾对品牌色」？', [
      entity(
        'item',
        'itm_meeting',
        'update',
        { kind: 'task', title: '和青禾对品牌色', done: false, dueDate: '2026-09-03', projectName: '青禾品牌手册' },
        [change('title', '开会', '和青禾对品牌色')],
      ),
    ]),
  ],
};

export const fieldStar: AgentScenario = {
  id: 'field-star',
  section,
  title: '星标',
  utterance: '给「续签租约」加个星',
  cells: ['§4 第4格'],
  receipts: [
    receipt('T1', '给「续签租约」加星标？', [
      entity(
        'item',
        'itm_lease',
        'update',
        { kind: 'task', title: '续签租约', done: false, dueDate: '2026-09-30', starred: true },
        [change('starred', false, true)],
      ),
    ]),
  ],
};

export const fieldPeople: AgentScenario = {
  id: 'field-people',
  section,
  title: '相关人（角色边，需新建）',
  utterance: '「验收样板间」这事王工负责，小周跟着看',
  cells: ['§4 第5格'],
  receipts: [
    receipt('T2', '给「验收样板间」加 2 位相关人？', [
      entity(
        'item',
        'itm_showroom',
        'update',
        {
          kind: 'task',
          title: '验收样板间',
          done: false,
          projectName: '装修',
          people: [
            { personId: 'psn_wang', name: '王工', role: '负责' },
            { personId: 'tmp_person_zhou', name: '小周', role: '跟进' },
          ],
        },
        [change('people', [], ['王工（负责）', '小周（跟进，新建）'])],
        {
          ambiguities: [
            {
              field: 'people',
              ask: '「王工」是施工队的王建国吗？',
              candidates: [
                { value: ['王建国（负责）', '小周（跟进，新建）'], label: '王建国 · 施工队' },
                { value: ['王磊（负责）', '小周（跟进，新建）'], label: '王磊 · 设计院' },
              ],
              blocking: false,
            },
          ],
        },
      ),
    ]),
  ],
};

export const fieldChecklist: AgentScenario = {
  id: 'field-checklist',
  section,
  title: 'Checklist 增删改勾',
  utterance: '出差清单里加上充电器，护照勾掉，删掉雨伞',
  cells: ['§4 第6格', '§4 第7格'],
  receipts: [
    receipt('T1', '改「出差行李」的清单？', [
      entity(
        'item',
        'itm_packing',
        'update',
        {
          kind: 'task',
          title: '出差行李',
          done: false,
          dueDate: '2026-09-13',
          checklist: [
            { text: '护照', done: true },
            { text: '转换插头', done: false },
            { text: '西装', done: false },
            { text: '名片', done: true },
            { text: '药', done: false },
            { text: '耳机', done: false },
            { text: '充电器', done: false },
          ],
        },
        [change('checklist', '7 条（含雨伞）', '7 条（加充电器，删雨伞）')],
      ),
    ]),
  ],
};

export const fieldBodyRewrite: AgentScenario = {
  id: 'field-body-rewrite',
  section,
  title: '正文改写（永远 T2）',
  utterance: '把「访谈纪要」的正文整理成三点',
  cells: ['§4 第8格'],
  receipts: [
    receipt('T2', '改写「访谈纪要」的正文？', [
      entity(
        'item',
        'itm_interview',
        'update',
        {
          kind: 'note',
          title: '访谈纪要',
          occurredAt: '2026-08-27',
          body: '1. 用户最在意加载速度\n2. 价格可以接受\n3. 希望支持多人协作',
        },
        [
          change(
            'body',
            '聊了挺久，她说最烦的是页面慢，价格倒还好，另外团队里好几个人要一起用，问能不能多人一起弄。',
            '1. 用户最在意加载速度\n2. 价格可以接受\n3. 希望支持多人协作',
          ),
        ],
      ),
    ]),
  ],
};

export const fieldAttachmentRemove: AgentScenario = {
  id: 'field-attachment-remove',
  section,
  title: '删附件',
  utterance: '把报销那条里的旧发票截图去掉',
  cells: ['§4 第9格'],
  receipts: [
    receipt('T4', '从「8月报销」删掉附件「发票-旧.png」？', [
      entity(
        'item',
        'itm_expenses',
        'update',
        { kind: 'task', title: '8月报销', done: false, attachments: [{ fileId: 'att_receipt_new', name: '发票-新.png' }] },
        [change('attachments', ['发票-旧.png', '发票-新.png'], ['发票-新.png'])],
        { lossWarning: ['附件文件会从本机删除'] },
      ),
    ]),
  ],
};

export const fieldTag: AgentScenario = {
  id: 'field-tag',
  section,
  title: '打标签',
  utterance: '「续签租约」打上「财务」标签',
  cells: ['§4 第10格'],
  receipts: [
    receipt('T1', '给「续签租约」打标签「财务」？', [
      entity(
        'item',
        'itm_lease',
        'update',
        { kind: 'task', title: '续签租约', done: false, tags: [{ tagId: 'tag_finance', name: '财务' }] },
        [change('tags', [], ['财务'])],
      ),
    ]),
  ],
};

export const fieldNoteDate: AgentScenario = {
  id: 'field-note-date',
  section,
  title: '改记录的发生时间',
  utterance: '「和房东通话」其实是上周三的事',
  cells: ['§4 第11格'],
  receipts: [
    receipt('T1', '把「和房东通话」的时间改到 8月26日？', [
      entity(
        'item',
        'itm_landlord_call',
        'update',
        { kind: 'note', title: '和房东通话', occurredAt: '2026-08-26' },
        [change('occurredAt', '2026-09-01', '2026-08-26')],
      ),
    ]),
  ],
};

export const fieldRecurring: AgentScenario = {
  id: 'field-recurring',
  section,
  title: '编辑重复任务（这次 / 今后所有）',
  utterance: '交房租改到每月 5 号',
  cells: ['§4 第12格'],
  receipts: [
    receipt(
      'T2',
      '改哪些？',
      [
        entity('item', 'itm_rent', 'update', { kind: 'task', title: '交房租', done: false, dueDate: '2026-09-05' }, [
          change('dueDate', '2026-09-01', '2026-09-05'),
        ]),
      ],
      {
        choice: {
          kind: 'scope',
          options: [
            { id: 'opt_single', label: '只改这个月这次', default: true },
            { id: 'opt_series', label: '今后所有「交房租」' },
          ],
          selected: 'opt_single',
        },
      },
    ),
  ],
};
