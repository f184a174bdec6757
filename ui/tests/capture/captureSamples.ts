// Small proposals and attachments for the capture page's tests.

import type { CaptureAttachment, CaptureProposal, ProposalCard, ProposalField } from '../../shared/captureSession/types';

export function field(text: string, over: Partial<ProposalField> = {}): ProposalField {
  return { text, unsure: false, userEdited: false, candidates: [], ...over };
}

export function card(id: string, over: Partial<ProposalCard> = {}): ProposalCard {
  return {
    id,
    kind: 'task',
    title: field(`标题 ${id}`),
    body: field(''),
    checklist: [],
    fields: [
      { key: 'due', label: '时间', value: field('') },
      { key: 'project', label: '项目', value: field('') },
    ],
    ...over,
  };
}

/** Two shapes: one note, or two tasks. Nothing unsure unless asked. */
export function proposal(over: Partial<CaptureProposal> = {}): CaptureProposal {
  return {
    id: 'p1',
    shape: 'note',
    options: [
      { shape: 'note', label: '只记成一条笔记', detail: '原文留档', items: [card('n1', { kind: 'note', body: field('正文') })] },
      { shape: 'tasks', label: '每件事一个待办', detail: '2 条', items: [card('t1'), card('t2')] },
    ],
    hint: null,
    utterance: '记一下',
    ...over,
  };
}

export function attachment(id: string, over: Partial<CaptureAttachment> = {}): CaptureAttachment {
  return { id, name: `${id}.png`, origin: 'file', size: 10, mime: 'image/png', previewUrl: '', path: '', ...over };
}
