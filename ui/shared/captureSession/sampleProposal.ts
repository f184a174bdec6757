// The local analyser's fixed answer: an e-mail from a lawyer about a
// shareholder agreement, offered as one note, one task with a checklist, or
// one task per thing to do.

import type { CaptureProposal, FieldCandidate, ProposalCard, ProposalCardField, ProposalField } from './types';

const field = (text: string, over: Partial<ProposalField> = {}): ProposalField => ({
  text,
  unsure: false,
  userEdited: false,
  candidates: [],
  ...over,
});

const samplePeople: FieldCandidate[] = [
  { id: 'person-lin', label: '林晓雯', detail: '发件人 · 外部律师', proposed: true },
  { id: 'person-zhou', label: '周启明', detail: '董事会', proposed: true },
  { id: 'person-chen', label: '陈嘉', detail: '抄送', proposed: true },
  { id: 'person-wang', label: '王立', detail: '财务' },
  { id: 'person-zhao', label: '赵敏', detail: '法务助理' },
];

const sampleProjects: FieldCandidate[] = [
  { id: 'project-round-b', label: 'B 轮融资', proposed: true },
  { id: 'project-lease', label: '办公室续租' },
  { id: 'project-audit', label: '年度审计' },
];

const peopleField = (text: string): ProposalCardField => ({
  key: 'people',
  label: '相关人',
  value: field(text, { candidates: samplePeople }),
});

const projectField = (): ProposalCardField => ({
  key: 'project',
  label: '项目',
  value: field('', { unsure: true, candidates: sampleProjects }),
});

const dueField = (): ProposalCardField => ({ key: 'due', label: '时间', value: field('', { unsure: true }) });

const task = (id: string, title: string, people: string): ProposalCard => ({
  id,
  kind: 'task',
  title: field(title),
  body: field(''),
  checklist: [],
  fields: [peopleField(people), projectField()],
});

const steps = ['读完修订版第 4、7 条', '标出和条款清单不一致的地方', '问周启明董事会的底线', '整理回复意见', '周五前回给林晓雯'];

let proposals = 0;

/** A fresh copy of the sample proposal, answering the given utterance. */
export function sampleProposal(utterance: string): CaptureProposal {
  proposals += 1;
  const id = `sample-${proposals}`;
  return {
    id,
    shape: 'note',
    hint: { text: '这封邮件里发现 3 个可能待办', suggests: 'task-checklist' },
    utterance,
    options: [
      {
        shape: 'note',
        label: '只记成一条笔记',
        detail: '原文留档，不拆行动',
        items: [
          {
            id: `${id}-note`,
            kind: 'note',
            title: field('林晓雯来信：股东协议修订意见'),
            body: field(
              '修订版改了第 4 条的回购触发条件和第 7 条的董事会席位。\n' +
                '她建议我们周五前给出书面回复，必要时约一次电话。\n' +
                '附件里的条款清单是和投资方上周对过的版本。',
            ),
            checklist: [],
            fields: [peopleField('林晓雯、周启明、陈嘉'), projectField()],
          },
        ],
      },
      {
        shape: 'task-checklist',
        label: '记成一个待办 + 清单',
        detail: '一件事，五个步骤',
        items: [
          {
            id: `${id}-checklist`,
            kind: 'task',
            title: field('回复林晓雯的股东协议修订意见'),
            body: field(''),
            checklist: steps.map((text, i) => ({ id: `${id}-step-${i + 1}`, text, done: false })),
            fields: [dueField(), peopleField('林晓雯'), projectField()],
          },
        ],
      },
      {
        shape: 'tasks',
        label: '每件事一个待办',
        detail: '3 条，各自挂人',
        items: [
          task(`${id}-task-1`, '审阅股东协议修订版', '林晓雯'),
          task(`${id}-task-2`, '确认董事会席位的底线', '周启明'),
          task(`${id}-task-3`, '把条款清单发给陈嘉存档', '陈嘉'),
        ],
      },
    ],
  };
}
