// A record's body editor as a card shows it: the record's body in, the
// person's edit saved through the record writer, then what the body touches
// (the record and its mention links) read back.

import { useCallback, useMemo } from 'react';
import { findMentionTargets, type MentionQuery } from '../../data/findMentionTargets';
import type { RecordWriter } from '../../data/recordWriter';
import { useRecordWriter } from '../../data/usePageTools';
import { recordOf, type RecordKind, type RecordRef } from '../../data/records';
import { isLargeBody } from './bodyChunks';
import { BodyEditorSurface, type MentionRow, type MentionSearch } from './BodyEditorSurface';
import { ChunkedBodyEditor } from './ChunkedBodyEditor';
import { objectLinkHref, useFollowObjectLink } from './objectLinks';

export type { MentionRow, MentionSearch } from './BodyEditorSurface';

export const bodyPlaceholder = '写点什么，或者敲 # 起个小标题';

export interface BodyEditorProps {
  record: { kind: RecordKind; id: string; body: string };
  placeholder?: string;
  /** Without it the mention menu is off. */
  mentionSearch?: MentionSearch;
  /** How an object link in the body is followed; by default inside the page's router. */
  follow?: (href: string) => void;
  writer?: RecordWriter;
  /** Takes the edited body instead of the writer, for a card that owns its body action. */
  commit?: (body: string) => void;
}

/** Writes a body, then reads back what a body edit touches. A failed save is not shown. */
export async function saveBody(writer: RecordWriter, ref: RecordRef, body: string): Promise<void> {
  const saved = await writer.common(ref, { body });
  if (saved.ok) await writer.reload(ref);
  else console.error(saved.error);
}

/**
 * The mention search of a list: its targets without the record being edited,
 * each as the object link, the title and the project name.
 */
export function mentionSearchOver(source: Omit<MentionQuery, 'query' | 'limit'>, exceptId?: string): MentionSearch {
  const items = exceptId === undefined ? source.items : source.items.filter((e) => recordOf(e).id !== exceptId);
  return (query) =>
    findMentionTargets({ ...source, items, query }).map(
      (target): MentionRow => ({ href: objectLinkHref(target.ref), label: target.title, detail: target.projectName }),
    );
}

export function BodyEditor({ record, placeholder = bodyPlaceholder, mentionSearch, follow, writer, commit: commitTo }: BodyEditorProps) {
  const routedFollow = useFollowObjectLink();
  const storeWriter = useRecordWriter();
  const bodyWriter = writer ?? storeWriter;
  const { kind, id } = record;
  const commit = useCallback(
    (markdown: string) => (commitTo ? commitTo(markdown) : void saveBody(bodyWriter, { kind, id }, markdown)),
    [commitTo, bodyWriter, kind, id],
  );
  // Chosen when the record is opened: a body that grows large while it is typed stays in one editor until the next time.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const large = useMemo(() => isLargeBody(record.body), [kind, id]);
  const Surface = large ? ChunkedBodyEditor : BodyEditorSurface;
  return (
    <Surface
      // A different record is a new document, never an edit of this one.
      key={`${kind}:${id}`}
      body={record.body}
      placeholder={placeholder}
      commit={commit}
      mentionSearch={mentionSearch}
      follow={follow ?? routedFollow}
    />
  );
}
