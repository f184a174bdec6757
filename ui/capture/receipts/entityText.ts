// How receipt entities are named and their fields labelled and written.

import type { EntityAfter, Receipt, ReceiptEntity } from '../../shared/agentScenarios/types';

const fieldLabels: Record<string, string> = {
  title: '标题',
  body: '正文',
  done: '状态',
  kind: '类型',
  dueDate: '截止',
  occurredAt: '时间',
  projectId: '项目',
  projectName: '项目',
  folderId: '文件夹',
  folderName: '文件夹',
  people: '相关人',
  tags: '标签',
  starred: '星标',
  attachments: '附件',
  checklist: '清单',
  reminder: '提醒',
  name: '名称',
  archiveStatus: '归档',
  projects: '项目',
  statement: '规则',
  organization: '组织',
  aliases: '别名',
};

export function fieldLabel(field: string): string {
  return fieldLabels[field] ?? field;
}

const dateFields = new Set(['dueDate', 'occurredAt', 'dateFrom', 'dateTo']);

/** A value as the cards write it. */
export function formatFieldValue(field: string, value: unknown): string {
  if (value === null || value === undefined) return '无';
  if (typeof value === 'boolean') {
    if (field === 'done') return value ? '已完成' : '未完成';
    return value ? '是' : '否';
  }
  if (Array.isArray(value)) return value.length === 0 ? '无' : value.map((v) => listItemText(v)).join('、');
  if (typeof value === 'string' && dateFields.has(field)) {
    const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
    if (match) return `${Number(match[2])}月${Number(match[3])}日`;
  }
  if (typeof value === 'object') return objectText(value as Record<string, unknown>);
  return String(value);
}

function listItemText(value: unknown): string {
  if (value !== null && typeof value === 'object') return objectText(value as Record<string, unknown>);
  return String(value);
}

/** A list entry or nested value: its name, title, text or statement. */
function objectText(value: Record<string, unknown>): string {
  for (const key of ['name', 'title', 'text', 'statement', 'label']) {
    if (typeof value[key] === 'string') return value[key] as string;
  }
  if (value.rule === 'days_before') return `提前 ${String(value.days ?? 1)} 天`;
  if (value.rule === 'on_due') return '当天';
  return JSON.stringify(value);
}

export function entityKindLabel(entity: ReceiptEntity): string {
  switch (entity.ref.type) {
    case 'item':
      return entity.after.kind === 'note' ? '记录' : '待办';
    case 'project':
      return '项目';
    case 'folder':
      return '文件夹';
    case 'tag':
      return '标签';
    case 'person':
      return '相关人';
    default:
      return '记住';
  }
}

export function entitySubtitle(entity: ReceiptEntity): string | null {
  const { after } = entity;
  switch (entity.ref.type) {
    case 'project':
      return after.folderName ?? null;
    case 'person':
      return after.organization ?? null;
    case 'folder':
      return Array.isArray(after.projects) && after.projects.length > 0 ? `${after.projects.length} 个项目` : null;
    case 'tag':
      return after.usageCount ? `${after.usageCount} 条记录` : null;
    case 'item':
      return after.projectName ?? null;
    default:
      return null;
  }
}

/** An item's title, a rule's statement, else the name. */
export function entityTitle(entity: ReceiptEntity): string {
  if (entity.ref.type === 'item') return entity.after.title ?? '';
  if (entity.ref.type === 'memoryRule') return entity.after.statement ?? '';
  return entity.after.name ?? '';
}

export interface EntityField {
  field: string;
  value: unknown;
}

/**
 * A list field's entries by name. The fixtures hold objects with a name,
 * an edit or a candidate may hold plain texts, and a value typed by hand is
 * one text: each is shown as it is.
 */
function namesOf(value: unknown): unknown {
  if (!Array.isArray(value)) return value;
  return value.map((entry) => (entry !== null && typeof entry === 'object' ? objectText(entry as Record<string, unknown>) : entry));
}

const isShown = (value: unknown) =>
  value !== null && value !== undefined && value !== 0 && !(Array.isArray(value) && value.length === 0);

/** The fields a card shows for an entity, in order; unset, empty and zero values are left out. */
export function entityFields(entity: ReceiptEntity): EntityField[] {
  const after: EntityAfter = entity.after;
  const fields: EntityField[] = [];
  const add = (field: string, value: unknown) => {
    if (isShown(value)) fields.push({ field, value });
  };
  switch (entity.ref.type) {
    case 'item':
      if (after.kind !== 'note' && after.done !== undefined) add('done', after.done);
      if (after.kind === 'note') add('occurredAt', after.occurredAt);
      else add('dueDate', after.dueDate);
      add('body', after.body === '' ? null : after.body);
      add('checklist', after.checklist);
      add('projectName', after.projectName);
      add('people', namesOf(after.people));
      add('tags', namesOf(after.tags));
      add('attachments', namesOf(after.attachments));
      break;
    case 'project':
      add('folderName', after.folderName);
      add('openTaskCount', after.openTaskCount);
      break;
    case 'folder':
      add('projects', namesOf(after.projects));
      break;
    case 'tag':
      add('usageCount', after.usageCount);
      break;
    case 'person':
      add('organization', after.organization);
      add('aliases', after.aliases);
      break;
    default:
      break;
  }
  return fields;
}

export type ReceiptView = 'analyzing' | 'failed' | 'pill' | 'split' | 'preview' | 'confirm';

export function receiptView(receipt: Receipt): ReceiptView {
  if (receipt.status === 'analyzing') return 'analyzing';
  if (receipt.status === 'failed') return 'failed';
  if (receipt.status === 'executed' || receipt.status === 'undone') return 'pill';
  if (receipt.choice?.kind === 'shape') return 'split';
  if (receipt.entities.length > 1) return 'preview';
  return 'confirm';
}
