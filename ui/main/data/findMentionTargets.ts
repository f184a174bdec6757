// What a mention in a body can point to: records, projects and people,
// those near the record being edited first.

import { recordOf, refOf, type RecordEntry, type RecordRef } from './records';
import type { Person } from '../../shared/bindings';

export interface MentionTarget {
  ref: RecordRef;
  title: string;
  /** The record's project name; none for records in the inbox, projects and people. */
  projectName: string | null;
  /** In the project being edited, or that project itself. */
  nearby: boolean;
}

export interface MentionQuery {
  items: readonly RecordEntry[];
  people: readonly Person[];
  /** The project of the record being edited; null for the inbox. */
  projectId: string | null;
  /** Every project of the store, whatever its status, by identifier. */
  projectNames: ReadonlyMap<string, string>;
  query: string;
  limit?: number;
}

export const mentionLimit = 8;

const collator = new Intl.Collator();

/** Nearby first, then by title. */
const inOrder = (a: MentionTarget, b: MentionTarget) => Number(b.nearby) - Number(a.nearby) || collator.compare(a.title, b.title);

/**
 * The first `limit` targets as a stable sort of all of them would give
 * them, without sorting the rest: a large library offers many thousands,
 * and the search asks on every key.
 */
function firstInOrder(targets: MentionTarget[], limit: number): MentionTarget[] {
  if (!Number.isInteger(limit) || limit <= 0 || targets.length <= limit) return targets.sort(inOrder).slice(0, limit);
  const first: MentionTarget[] = [];
  for (const target of targets) {
    if (first.length === limit && inOrder(target, first[limit - 1]!) >= 0) continue;
    // After every target it does not come before, as the stable sort keeps ties.
    let at = first.length;
    while (at > 0 && inOrder(target, first[at - 1]!) < 0) at--;
    first.splice(at, 0, target);
    if (first.length > limit) first.pop();
  }
  return first;
}

export function findMentionTargets({
  items,
  people,
  projectId,
  projectNames,
  query,
  limit = mentionLimit,
}: MentionQuery): MentionTarget[] {
  const candidates: MentionTarget[] = [];
  for (const entry of items) {
    const record = recordOf(entry);
    candidates.push({
      ref: refOf(entry),
      title: record.title,
      projectName: record.projectId === null ? null : (projectNames.get(record.projectId) ?? null),
      nearby: record.projectId === projectId,
    });
  }
  for (const [id, name] of projectNames) {
    candidates.push({ ref: { kind: 'project', id }, title: name, projectName: null, nearby: id === projectId });
  }
  for (const person of people) {
    candidates.push({ ref: { kind: 'person', id: person.id }, title: person.name, projectName: null, nearby: false });
  }

  const wanted = query.trim().toLowerCase();
  const kept = wanted === '' ? candidates : candidates.filter((c) => c.title.toLowerCase().includes(wanted));
  return firstInOrder(kept, limit);
}
