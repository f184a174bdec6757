// A record's body editor as a card shows it: the record's body in, the
// person's edit saved through the record writer, then what the body touches
// (the record and its mention links) read back.

import { lazy, Suspense, useCallback, useMemo, useState, type ComponentType } from 'react';
import { findMentionTargets, type MentionQuery } from '../../data/findMentionTargets';
import type { RecordWriter } from '../../data/recordWriter';
import { useRecordWriter } from '../../data/usePageTools';
import { recordOf, type RecordKind, type RecordRef } from '../../data/records';
import { isLargeBody } from './bodyChunks';
import type { BodyEditorSurfaceProps, MentionRow, MentionSearch } from './BodyEditorSurface';
import { objectLinkHref, useFollowObjectLink } from './objectLinks';
// Here rather than with the editors, so that a body waiting for them is laid
// out as they will lay it out.
import './editor.css';

// The rich-text engine with its extensions is about half of the page's
// script. It loads as a chunk of its own, after the first records are drawn
// (`preloadBodyEditor`), so the page's first rows do not wait for it.
interface Surfaces {
  BodyEditorSurface: ComponentType<BodyEditorSurfaceProps>;
  ChunkedBodyEditor: ComponentType<BodyEditorSurfaceProps>;
}
let loaded: Surfaces | null = null;
const loadSurfaces = () =>
  import('./editorSurfaces').then((m) => {
    loaded = m;
    return m;
  });
// Only for an editor mounted before the chunk is in: it waits for it once.
const waitingSurfaces: Surfaces = {
  BodyEditorSurface: lazy(() => loadSurfaces().then((m) => ({ default: m.BodyEditorSurface }))),
  ChunkedBodyEditor: lazy(() => loadSurfaces().then((m) => ({ default: m.ChunkedBodyEditor }))),
};

/** Starts loading the body editors' chunk; a card opened afterwards finds them there. */
export function preloadBodyEditor(): Promise<unknown> {
  return loadSurfaces();
}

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
  // Chosen once per editor: a component that changed under it would start it anew.
  const [surfaces] = useState(() => loaded ?? waitingSurfaces);
  const Surface = large ? surfaces.ChunkedBodyEditor : surfaces.BodyEditorSurface;
  return (
    <Suspense fallback={<BodyWhileLoading body={record.body} placeholder={placeholder} />}>
      <Surface
        // A different record is a new document, never an edit of this one.
        key={`${kind}:${id}`}
        body={record.body}
        placeholder={placeholder}
        commit={commit}
        mentionSearch={mentionSearch}
        follow={follow ?? routedFollow}
      />
    </Suspense>
  );
}

/** The body as text, in the editor's place, until the editors have loaded. */
function BodyWhileLoading({ body, placeholder }: { body: string; placeholder: string }) {
  return (
    <div className="body-editor" aria-busy="true">
      <div className={body ? 'body-editor-waiting' : 'body-editor-waiting body-editor-waiting-placeholder'}>{body || placeholder}</div>
    </div>
  );
}
