// A proposal payload comes from another window, so it is read before
// anything is created: a list of items, each with a known kind, a key and a
// title that is not blank, and a time that is a text or nothing. Anything
// else refuses the whole proposal.

import type { ProposalItem, ProposalKind } from '../../shared/agentTracePayload';

export const proposalRefusedText = '这份提议看不懂，什么都没有建。';

const kinds: ReadonlySet<string> = new Set<ProposalKind>(['folder', 'project', 'task', 'note', 'event']);

function proposalItem(value: unknown): ProposalItem | null {
  if (typeof value !== 'object' || value === null) return null;
  const item = value as Record<string, unknown>;
  const { key, kind, title, meta, at } = item;
  if (typeof key !== 'string' || typeof kind !== 'string' || !kinds.has(kind)) return null;
  if (typeof title !== 'string' || title.trim() === '') return null;
  if (at !== null && at !== undefined && typeof at !== 'string') return null;
  return { key, kind: kind as ProposalKind, title, meta: typeof meta === 'string' ? meta : '', at: at ?? null };
}

/** The payload's items when every one of them is well formed; null otherwise. */
export function proposalItems(items: unknown): ProposalItem[] | null {
  if (!Array.isArray(items)) return null;
  const read = items.map(proposalItem);
  return read.every((item): item is ProposalItem => item !== null) ? read : null;
}
