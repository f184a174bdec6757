// The local reading of a spoken or typed correction of a proposal: a change
// of shape, or patches of the first current card's due date, project and
// title. Null means the sentence was not understood.

import { currentCards } from './proposal';
import type { CaptureProposal, Revision, RevisionPatch } from './types';

const toNote = /(只|就)?(做|记成|存成)?笔记|不是(任务|待办)/;
const toTasks = /拆|分成|每(件|条|个)|三个(待办|任务)|多条/;
const toChecklist = /清单|一个待办|checklist/i;
const due = /(今天|明天|后天|下周[一二三四五]|周[一二三四五六日]|本周[一二三四五]|\d+月\d+[日号])/;
const project = /(?:归到|放进|项目(?:是|改成)?)\s*([^，。]+)/;
const title = /标题(?:改成|是)\s*(.+)/;

export function parseRevision(proposal: CaptureProposal, instruction: string): Revision | null {
  const sentence = instruction.trim();
  if (toNote.test(sentence)) return { shape: 'note', patches: [] };
  if (toTasks.test(sentence)) return { shape: 'tasks', patches: [] };
  if (toChecklist.test(sentence)) return { shape: 'task-checklist', patches: [] };

  const card = currentCards(proposal)[0];
  if (!card) return null;
  const patches: RevisionPatch[] = [];
  const dueMatch = due.exec(sentence);
  if (dueMatch?.[1] && card.fields.some((f) => f.key === 'due')) patches.push({ itemId: card.id, key: 'due', text: dueMatch[1] });
  const projectMatch = project.exec(sentence);
  if (projectMatch?.[1]) patches.push({ itemId: card.id, key: 'project', text: projectMatch[1] });
  const titleMatch = title.exec(sentence);
  if (titleMatch?.[1]) patches.push({ itemId: card.id, key: 'title', text: titleMatch[1].trim() });
  return patches.length > 0 ? { patches } : null;
}
