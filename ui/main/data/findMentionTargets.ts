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
  kept.sort((a, b) => Number(b.nearby) - Number(a.nearby) || collator.compare(a.title, b.title));
  return kept.slice(0, limit);
}
