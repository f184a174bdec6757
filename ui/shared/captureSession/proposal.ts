// Reading and changing a proposal: the current cards, what counts as
// uncertain, hand edits, revisions and shape switches. All pure.

import type { CaptureProposal, CaptureResult, ProposalCard, ProposalField, Revision } from './types';

/** The cards of the option whose shape is the proposal's shape. */
export function currentCards(proposal: CaptureProposal): ProposalCard[] {
  return proposal.options.find((o) => o.shape === proposal.shape)?.items ?? [];
}

export function canConfirm(proposal: CaptureProposal): boolean {
  return currentCards(proposal).some((card) => card.title.text.trim() !== '');
}

/** Nothing is uncertain without a hint and without an unsure title, body or field. */
export function isUncertain(proposal: CaptureProposal): boolean {
  if (proposal.hint) return true;
  return currentCards(proposal).some(
    (card) => card.title.unsure || card.body.unsure || card.fields.some((f) => f.value.unsure),
  );
}

function mapCurrentCards(proposal: CaptureProposal, change: (card: ProposalCard) => ProposalCard): CaptureProposal {
  return {
    ...proposal,
    options: proposal.options.map((o) => (o.shape === proposal.shape ? { ...o, items: o.items.map(change) } : o)),
  };
}

function fieldOf(card: ProposalCard, key: string): ProposalField | undefined {
  if (key === 'title') return card.title;
  if (key === 'body') return card.body;
  return card.fields.find((f) => f.key === key)?.value;
}

function withField(card: ProposalCard, key: string, value: ProposalField): ProposalCard {
  if (key === 'title') return { ...card, title: value };
  if (key === 'body') return { ...card, body: value };
  return { ...card, fields: card.fields.map((f) => (f.key === key ? { ...f, value } : f)) };
}

/** A hand edit: the text, sure, and marked as the person's own. */
export function editField(proposal: CaptureProposal, itemId: string, key: string, text: string): CaptureProposal {
  return mapCurrentCards(proposal, (card) => {
    if (card.id !== itemId) return card;
    const field = fieldOf(card, key);
    return field ? withField(card, key, { ...field, text, unsure: false, userEdited: true }) : card;
  });
}

export function replaceChecklist(proposal: CaptureProposal, itemId: string, entries: ProposalCard['checklist']): CaptureProposal {
  return mapCurrentCards(proposal, (card) => (card.id === itemId ? { ...card, checklist: entries } : card));
}

export function removeCard(proposal: CaptureProposal, itemId: string): CaptureProposal {
  return {
    ...proposal,
    options: proposal.options.map((o) =>
      o.shape === proposal.shape ? { ...o, items: o.items.filter((card) => card.id !== itemId) } : o,
    ),
  };
}

/** Only to a shape an option has and that is not the current one; a hint for it is dropped. */
export function switchShape(proposal: CaptureProposal, shape: string): CaptureProposal {
  if (shape === proposal.shape || !proposal.options.some((o) => o.shape === shape)) return proposal;
  const hint = proposal.hint && proposal.hint.suggests === shape ? null : proposal.hint;
  return { ...proposal, shape, hint };
}

/** Applies a revision; fields the person edited by hand are left alone. */
export function applyRevision(proposal: CaptureProposal, revision: Revision): { proposal: CaptureProposal; changed: string[] } {
  let next = revision.shape ? switchShape(proposal, revision.shape) : proposal;
  const changed: string[] = [];
  const ids = new Set(currentCards(next).map((card) => card.id));
  for (const patch of revision.patches) {
    if (!ids.has(patch.itemId)) continue;
    next = mapCurrentCards(next, (card) => {
      if (card.id !== patch.itemId) return card;
      const field = fieldOf(card, patch.key);
      if (!field || field.userEdited) return card;
      changed.push(`${patch.itemId}:${patch.key}`);
      return withField(card, patch.key, { ...field, text: patch.text, unsure: patch.unsure ?? false });
    });
  }
  const checklist = revision.checklist;
  if (checklist && ids.has(checklist.itemId)) {
    next = replaceChecklist(next, checklist.itemId, checklist.entries);
    changed.push(`${checklist.itemId}:checklist`);
  }
  return { proposal: next, changed };
}

/** The local result of a confirm: the first current card, flattened. */
export function resultOf(proposal: CaptureProposal): CaptureResult | null {
  const card = currentCards(proposal)[0];
  if (!card) return null;
  const lines = card.checklist.filter((entry) => entry.text !== '').map((entry) => `· ${entry.text}`);
  const body = [card.body.text, ...lines].filter((part) => part !== '').join('\n');
  const base = { id: card.id, title: card.title.text, body, attachments: [] as [] };
  return card.kind === 'task' ? { ...base, kind: 'task', completed: false } : { ...base, kind: 'note' };
}
