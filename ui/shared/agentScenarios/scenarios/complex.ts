// Longer situations: a screenshot with several changes, a habit turned into
// a rule, meeting follow-ups, and answers grouped into sections.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const section = '10 复杂场景';

export const c1ScreenshotThreeChanges: AgentScenario = {
  id: 'c1-screenshot-three-changes',
  section,
  title: 'C1 一张截图，修好三处状态',
  utterance: '看这张群聊截图，把该记的都记上',
  cells: ['§10 第1格'],
  attachments: [{ fileId: 'file_chat_shot', name: '群聊截图.png' }],
  receipts: [
    receipt('T3', '按截图改 3 处？', [
      entity(
        'item',
        'tmp_note_chat',
        'create',
        { kind: 'note', title: '青禾确认了主色用深绿', occurredAt: '2026-09-01', projectName: '青禾品牌手册' },
        [change('title', null, '青禾确认了主色用深绿')],
      ),
      entity(
        'item',
        'itm_color_proof',
        'update',
        { kind: 'task', title: '寄色样', done: true, projectName: '青禾品牌手册' },
        [change('done', false, true)],
        {
          ambiguities: [
            {
              field: 'title',
              ask: '截图里说「样寄到了」，是哪一条？',
              candidates: [
                { value: '寄色样', label: '寄色样' },
                { value: '寄纸样', label: '寄纸样' },
              ],
              blocking: true,
            },
          ],
        },
      ),
      entity(
        'item',
        'tmp_task_print',
        'create',
        { kind: 'task', title: '联系印厂打样', done: false, dueDate: '2026-09-08', projectName: '青禾品牌手册' },
        [change('title', null, '联系印厂打样'), change('dueDate', null, '2026-09-08')],
      ),
    ]),
  ],
};

export const c2RuleFromHabit: AgentScenario = {
  id: 'c2-rule-from-habit',
  section,
  title: 'C2 从三次确认里学会跟进节奏',
  utterance: '和华远开完会了，记一下',
  cells: ['§10 第2格'],
  receipts: [
    receipt(
      'T1',
      '记下这次会议？',
      [
        entity(
          'item',
          'tmp_note_meeting',
          'create',
          { kind: 'note', title: '华远周会', occurredAt: '2026-09-01', projectName: '华远官网改版' },
          [change('title', null, '华远周会')],
        ),
      ],
      { sideProposal: { id: 'side_follow_up', statement: '和华远开完会，两天后提醒我跟进', attachedToOpId: 'seed' } },
    ),
  ],
  followUps: {
    side_follow_up: [
      receipt('T1', '记住这条规则？', [
        entity('memoryRule', 'tmp_rule_follow_up', 'create', { statement: '和华远开完会，两天后提醒我跟进' }, [
          change('statement', null, '和华远开完会，两天后提醒我跟进'),
        ]),
      ]),
    ],
  },
};

export const c3MeetingGaps: AgentScenario = {
  id: 'c3-meeting-gaps',
  section,
  title: 'C3 会后状态欠账',
  utterance: '周会上说的事还有没落到待办的吗？',
  cells: ['§10 第3格'],
  receipts: [
    receipt('T1', '补一条会上说的待办？', [
      entity(
        'item',
        'tmp_task_minutes',
        'create',
        { kind: 'task', title: '把周会结论发到群里', done: false, dueDate: '2026-09-02', projectName: '华远官网改版' },
        [change('title', null, '把周会结论发到群里'), change('dueDate', null, '2026-09-02')],
      ),
    ]),
  ],
};

export const c4PersonFilterAnalysis: AgentScenario = {
  id: 'c4-person-filter-analysis',
  section,
  title: 'C4 点人筛选上的临时分析',
  utterance: '林总那边最近卡在哪？',
  cells: ['§10 第4格'],
  query: {
    answerKind: 'scalar',
    summary: '林总那边有 3 条在等，两条都卡在报价上。',
    jumpTarget: { view: 'project', projectId: 'prj_huayuan' },
  },
  chips: [
    { id: 'chip_person', label: '林总' },
    { id: 'chip_open', label: '未完成' },
  ],
  composite: {
    sections: [
      {
        id: 'records',
        title: '记录',
        rows: [
          { ref: { type: 'item', id: 'itm_quote' }, title: '把报价单发给林总', meta: '晚了 2 天' },
          { ref: { type: 'item', id: 'itm_quote_review' }, title: '报价内部复核', meta: '等财务' },
          { ref: { type: 'item', id: 'itm_site_map' }, title: '确认网站地图', meta: '林总未回复' },
        ],
      },
      {
        id: 'reading',
        title: '看起来（依据上面的记录）',
        rows: [{ ref: { type: 'item', id: 'itm_quote_review' }, title: '报价复核不完，报价单就发不出去', meta: '推断' }],
      },
    ],
    actions: [{ id: 'act_first_two', label: '处理前两项', utterance: '把前两项都催一下' }],
  },
  followUps: {
    act_first_two: [
      receipt('T3', '给前两项各加一条跟进？', [
        entity(
          'item',
          'tmp_task_chase_quote',
          'create',
          { kind: 'task', title: '催：报价单', done: false, dueDate: '2026-09-02', projectName: '华远官网改版' },
          [change('title', null, '催：报价单')],
        ),
        entity(
          'item',
          'tmp_task_chase_review',
          'create',
          { kind: 'task', title: '催：报价内部复核', done: false, dueDate: '2026-09-02', projectName: '华远官网改版' },
          [change('title', null, '催：报价内部复核')],
        ),
      ]),
    ],
  },
};

export const c5ContextPack: AgentScenario = {
  id: 'c5-context-pack',
  section,
  title: 'C5 会前 Context Pack',
  utterance: '下午和青禾开会前帮我过一遍',
  cells: ['§10 第5格'],
  query: { answerKind: 'scalar', summary: '和青禾上次见面是 8月27日，这次要确认 2 件事，还有 1 件没兑现。' },
  composite: {
    sections: [
      {
        id: 'agreed',
        title: '上次约定',
        rows: [{ ref: { type: 'item', id: 'itm_interview' }, title: '品牌色先出三套方案', meta: '8月27日' }],
      },
      {
        id: 'to_confirm',
        title: '本次要确认',
        rows: [
          { ref: { type: 'item', id: 'itm_meeting' }, title: '主色是否定深绿', meta: '待定' },
          { ref: { type: 'item', id: 'itm_design_draft' }, title: '设计稿交付时间', meta: '9月4日' },
        ],
      },
      {
        id: 'unkept',
        title: '尚未兑现',
        rows: [{ ref: { type: 'item', id: 'itm_color_proof' }, title: '寄色样', meta: '晚了 1 天' }],
      },
      {
        id: 'maybe',
        title: '可能相关（未确认）',
        rows: [{ ref: { type: 'item', id: 'itm_competitors' }, title: '调研竞品', meta: '同一项目' }],
      },
    ],
    actions: [{ id: 'act_save_pack', label: '存成记录', utterance: '把这份会前要点存成记录' }],
  },
  followUps: {
    act_save_pack: [
      receipt('T1', '存成一条记录？', [
        entity(
          'item',
          'tmp_note_pack',
          'create',
          {
            kind: 'note',
            title: '青禾会前要点',
            occurredAt: '2026-09-01',
            projectName: '青禾品牌手册',
            body: '上次约定：品牌色三套方案\n本次确认：主色、设计稿时间\n未兑现：寄色样',
          },
          [change('title', null, '青禾会前要点')],
        ),
      ]),
    ],
  },
};

export const c6ResumePoint: AgentScenario = {
  id: 'c6-resume-point',
  section,
  title: 'C6 六天后回到项目',
  utterance: '装修这摊事我六天没管了，现在到哪了？',
  cells: ['§10 第6格'],
  query: {
    answerKind: 'scalar',
    summary: '你离开前在等王工的报价；这 6 天里定了瓷砖，还有一件事没闭环。',
    jumpTarget: { view: 'project', projectId: 'prj_renovation' },
  },
  chips: [{ id: 'chip_since', label: '近 6 天' }],
  composite: {
    sections: [
      {
        id: 'before',
        title: '离开前你在做',
        rows: [{ ref: { type: 'item', id: 'itm_wiring' }, title: '确认强电走线', meta: '等王工报价' }],
      },
      {
        id: 'changed',
        title: '这 6 天里变了',
        rows: [
          { ref: { type: 'item', id: 'itm_tiles' }, title: '选瓷砖颜色', meta: '已完成' },
          { ref: { type: 'item', id: 'itm_showroom' }, title: '验收样板间', meta: '改到 9月6日' },
        ],
      },
      {
        id: 'open_loops',
        title: '没闭环',
        rows: [{ ref: { type: 'item', id: 'itm_call_property' }, title: '给物业打电话', meta: '报备施工' }],
        conflict: '群里说已经报备过了，但这条还没勾。',
      },
    ],
    actions: [
      { id: 'act_already_sent', label: '已经发了', utterance: '物业那边已经报备了' },
      { id: 'act_new_task', label: '建一条待办', utterance: '建一条待办：周三前跟物业确认报备' },
    ],
  },
  followUps: {
    act_already_sent: [
      receipt('T1', '把「给物业打电话」标成完成？', [
        entity('item', 'itm_call_property', 'update', { kind: 'task', title: '给物业打电话', done: true, projectName: '装修' }, [
          change('done', false, true),
        ]),
      ]),
    ],
    act_new_task: [
      receipt('T1', '创建这条待办？', [
        entity(
          'item',
          'tmp_task_property',
          'create',
          { kind: 'task', title: '跟物业确认报备', done: false, dueDate: '2026-09-02', projectName: '装修' },
          [change('title', null, '跟物业确认报备')],
        ),
      ]),
    ],
  },
};

export const c7WhyItSlipped: AgentScenario = {
  id: 'c7-why-it-slipped',
  section,
  title: 'C7 解释延期',
  utterance: '官网为什么又延期了？',
  cells: ['§10 第7格'],
  query: {
    answerKind: 'scalar',
    summary: '官网延期了 9 天，主要是两次等确认。',
    jumpTarget: { view: 'calendar' },
  },
  composite: {
    sections: [
      {
        id: 'counted',
        title: '从记录里数出来的',
        rows: [
          { ref: { type: 'item', id: 'itm_site_map' }, title: '确认网站地图', meta: '等了 5 天' },
          { ref: { type: 'item', id: 'itm_quote_review' }, title: '报价内部复核', meta: '等了 3 天' },
          { ref: { type: 'item', id: 'itm_design_draft' }, title: '交设计稿', meta: '改期 1 次' },
        ],
      },
      {
        id: 'reading',
        title: '看起来（依据上面的数字）',
        rows: [{ ref: { type: 'item', id: 'itm_site_map' }, title: '等客户确认占了延期的一大半', meta: '推断' }],
      },
    ],
    actions: [
      { id: 'act_save_review', label: '存为复盘记录', utterance: '把这次延期的原因存成复盘记录' },
      { id: 'act_weekly', label: '插入周报', utterance: '把延期原因写进这周的周报' },
    ],
  },
  followUps: {
    act_save_review: [
      receipt('T1', '存成一条复盘记录？', [
        entity(
          'item',
          'tmp_note_review',
          'create',
          { kind: 'note', title: '官网延期复盘', occurredAt: '2026-09-01', projectName: '官网 2.0' },
          [change('title', null, '官网延期复盘')],
        ),
      ]),
    ],
    act_weekly: [
      receipt('T2', '改写「本周周报」的正文？', [
        entity(
          'item',
          'itm_weekly_report',
          'update',
          {
            kind: 'note',
            title: '本周周报',
            occurredAt: '2026-09-04',
            body: '官网延期 9 天：网站地图等确认 5 天，报价复核 3 天。',
          },
          [change('body', '本周：官网推进中。', '官网延期 9 天：网站地图等确认 5 天，报价复核 3 天。')],
        ),
      ]),
    ],
  },
};
