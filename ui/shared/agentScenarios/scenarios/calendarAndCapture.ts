// The calendar, reminders, memory and sentences that say more than one thing.

import type { AgentScenario } from '../types';
import { change, entity, receipt } from './build';

const calendarSection = '7 日历';
const captureSection = '8 捕获与提醒';

export const calendarPutOn: AgentScenario = {
  id: 'calendar-put-on',
  section: calendarSection,
  title: '把 Task 放进日历',
  utterance: '「整理发票」排到周四',
  cells: ['§7 第1格'],
  receipts: [
    receipt('T1', '把「整理发票」排到 9月3日？', [
      entity('item', 'itm_invoices', 'update', { kind: 'task', title: '整理发票', done: false, dueDate: '2026-09-03' }, [
        change('dueDate', null, '2026-09-03'),
      ]),
    ]),
  ],
};

export const calendarTakeOff: AgentScenario = {
  id: 'calendar-take-off',
  section: calendarSection,
  title: '从日历拿掉',
  utterance: '「学吉他」先别占日历了',
  cells: ['§7 第2格'],
  receipts: [
    receipt('T1', '把「学吉他」从日历上拿掉？', [
      entity('item', 'itm_guitar', 'update', { kind: 'task', title: '学吉他', done: false, dueDate: null }, [
        change('dueDate', '2026-09-06', null),
      ]),
    ]),
  ],
};

export const itemBatchCreate: AgentScenario = {
  id: 'item-batch-create',
  section: captureSection,
  title: '一句话拆多条',
  utterance: '按这封邮件把要做的事都建出来',
  cells: ['§8 第1格'],
  attachments: [{ fileId: 'file_mail_shot', name: '邮件截图.png' }],
  receipts: [
    receipt('T3', '从邮件里建 3 条待办？', [
      entity(
        'item',
        'tmp_item_contract',
        'create',
        { kind: 'task', title: '回签合同', done: false, dueDate: '2026-09-04', projectName: '华远官网改版' },
        [change('title', null, '回签合同')],
      ),
      entity(
        'item',
        'tmp_item_invoice',
        'create',
        { kind: 'task', title: '开首期发票', done: false, dueDate: '2026-09-07', projectName: '华远官网改版' },
        [change('title', null, '开首期发票')],
      ),
      entity(
        'item',
        'tmp_item_kickoff',
        'create',
        { kind: 'task', title: '约启动会时间', done: false, projectName: '华远官网改版' },
        [change('title', null, '约启动会时间')],
      ),
    ]),
  ],
};

export const memoryRemember: AgentScenario = {
  id: 'memory-remember',
  section: captureSection,
  title: '记住偏好',
  utterance: '以后我说「周报」都放进「公司」项目',
  cells: ['§8 第2格'],
  receipts: [
    receipt('T1', '记住这条偏好？', [
      entity('memoryRule', 'tmp_rule_weekly', 'create', { statement: '说到「周报」的记录都放进「公司」项目' }, [
        change('statement', null, '说到「周报」的记录都放进「公司」项目'),
      ]),
    ]),
  ],
};

export const reminderOnTask: AgentScenario = {
  id: 'reminder-on-task',
  section: captureSection,
  title: '设提醒（挂到已有 Task）',
  utterance: '续签租约提前一天提醒我',
  cells: ['§8 第3格'],
  receipts: [
    receipt('T1', '给「续签租约」设提醒：提前 1 天？', [
      entity(
        'item',
        'itm_lease',
        'update',
        { kind: 'task', title: '续签租约', done: false, dueDate: '2026-09-30', reminder: { rule: 'days_before', days: 1 } },
        [change('reminder', null, '提前 1 天')],
      ),
    ]),
  ],
};

export const reminderWithoutTask: AgentScenario = {
  id: 'reminder-without-task',
  section: captureSection,
  title: '设提醒（没有宿主任务）',
  utterance: '9 号提醒我交电费',
  cells: ['§8 第4格'],
  receipts: [
    receipt('T1', '建待办「交电费」并在当天提醒？', [
      entity(
        'item',
        'tmp_item_power_bill',
        'create',
        { kind: 'task', title: '交电费', done: false, dueDate: '2026-09-09', reminder: { rule: 'on_due' } },
        [change('title', null, '交电费'), change('reminder', null, '当天')],
      ),
    ]),
  ],
};

export const threeAtOnce: AgentScenario = {
  id: 'three-at-once',
  section: captureSection,
  title: '一句话说三件事（三张回执同时在）',
  utterance: '买猫粮，周六带妈妈去体检，还有把「搬家」里的纸箱那条改成记录',
  notDrawn: '三张回执排队是状态组合，没有单独的格子',
  receipts: [
    receipt('T1', '创建这条待办？', [
      entity('item', 'tmp_item_cat_food', 'create', { kind: 'task', title: '买猫粮', done: false }, [
        change('title', null, '买猫粮'),
      ]),
    ]),
    receipt('T1', '创建这条待办？', [
      entity(
        'item',
        'tmp_item_checkup',
        'create',
        { kind: 'task', title: '带妈妈去体检', done: false, dueDate: '2026-09-05' },
        [change('title', null, '带妈妈去体检'), change('dueDate', null, '2026-09-05')],
      ),
    ]),
    receipt('T2', '把待办「买纸箱」改成记录？', [
      entity(
        'item',
        'itm_boxes',
        'convert',
        { kind: 'note', title: '买纸箱', projectName: '搬家' },
        [change('kind', 'task', 'note')],
        { lossWarning: ['完成状态不再保留'] },
      ),
    ]),
  ],
};

export const duplicateHint: AgentScenario = {
  id: 'duplicate-hint',
  section: captureSection,
  title: '与已有重复（非阻塞提示）',
  utterance: '记得续签租约',
  cells: ['§8 第5格'],
  receipts: [
    receipt('T1', '创建这条待办？', [
      entity(
        'item',
        'tmp_item_lease_again',
        'create',
        { kind: 'task', title: '续签租约', done: false },
        [change('title', null, '续签租约')],
        {
          ambiguities: [
            {
              field: 'title',
              ask: '已经有一条「续签租约」（9月30日截止），还要再建吗？',
              candidates: [
                { value: '续签租约', label: '还是新建一条' },
                { value: '并到已有那条', label: '并到已有那条' },
              ],
              blocking: false,
            },
          ],
        },
      ),
    ]),
  ],
};
