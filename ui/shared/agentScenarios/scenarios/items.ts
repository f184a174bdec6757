// Records: capture, complete, convert, delete, file away.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const section = '3 Item';

export const itemCapture: AgentScenario = {
  id: 'item-capture',
  section,
  title: '创建（捕获，代表格）',
  utterance: '周五前把报价单发给林总',
  cells: ['§3 第1格'],
  receipts: [
    receipt('T1', '创建这条待办？', [
      entity(
        'item',
        'tmp_item_quote',
        'create',
        {
          kind: 'task',
          title: '把报价单发给林总',
          done: false,
          dueDate: '2026-09-04',
          projectId: 'prj_huayuan',
          projectName: '华远官网改版',
          people: [{ personId: 'psn_lin', name: '林总', role: '客户' }],
        },
        [change('title', null, '把报价单发给林总'), change('dueDate', null, '2026-09-04')],
      ),
    ]),
  ],
};

export const itemComplete: AgentScenario = {
  id: 'item-complete',
  section,
  title: '完成',
  utterance: '合同已经寄出去了',
  cells: ['§3 第2格'],
  receipts: [
    receipt('T1', '把「寄合同」标成完成？', [
      entity(
        'item',
        'itm_mail_contract',
        'update',
        { kind: 'task', title: '寄合同', done: true, dueDate: '2026-09-02', projectName: '华远官网改版' },
        [change('done', false, true)],
      ),
    ]),
  ],
};

export const itemConvertLossy: AgentScenario = {
  id: 'item-convert-lossy',
  section,
  title: '待办 → 记录（有损）',
  utterance: '「调研竞品」不是待办，改成一条记录',
  cells: ['§3 第3格'],
  receipts: [
    receipt('T2', '把待办「调研竞品」改成记录？', [
      entity(
        'item',
        'itm_competitors',
        'convert',
        { kind: 'note', title: '调研竞品', occurredAt: '2026-08-28', projectName: '青禾品牌手册' },
        [change('kind', 'task', 'note'), change('dueDate', '2026-09-10', null)],
        { lossWarning: ['截止日期 9月10日 会被去掉', '清单里 3 条勾选状态不再保留'] },
      ),
    ]),
  ],
};

export const itemDelete: AgentScenario = {
  id: 'item-delete',
  section,
  title: '删除 item',
  utterance: '把「订机票」那条删了，行程取消了',
  cells: ['§3 第4格'],
  receipts: [
    receipt('T4', '删除待办「订机票」？', [
      entity(
        'item',
        'itm_flight',
        'delete',
        { kind: 'task', title: '订机票', done: false, dueDate: '2026-09-12', projectName: '出差' },
        [],
        { lossWarning: ['这条待办上的 1 个附件会一起删除'] },
      ),
    ]),
  ],
};

export const itemFile: AgentScenario = {
  id: 'item-file',
  section,
  title: '归位（Inbox → 项目）',
  utterance: 'Inbox 里那条「选瓷砖颜色」归到装修',
  cells: ['§3 第5格'],
  receipts: [
    receipt('T1', '把「选瓷砖颜色」放进「装修」？', [
      entity(
        'item',
        'itm_tiles',
        'update',
        { kind: 'task', title: '选瓷砖颜色', done: false, projectId: 'prj_renovation', projectName: '装修' },
        [change('projectName', 'Inbox', '装修')],
      ),
    ]),
  ],
};

export const itemNoteToTask: AgentScenario = {
  id: 'item-note-to-task',
  section,
  title: '记录 → 待办（无损）',
  utterance: '「给物业打电话」这条其实是要做的事',
  cells: ['§3 第6格'],
  receipts: [
    receipt('T1', '把记录「给物业打电话」改成待办？', [
      entity(
        'item',
        'itm_call_property',
        'convert',
        { kind: 'task', title: '给物业打电话', done: false, projectName: '装修' },
        [change('kind', 'note', 'task')],
      ),
    ]),
  ],
};
