// What the body editor writes back: only a document the person changed, on
// leaving the editor, when it closes and before the application ends, and a
// body saved elsewhere shown without counting as an edit.

import type { Editor } from '@tiptap/react';
import { useCallback, useEffect, useLayoutEffect, useRef } from 'react';
import { commitBeforeQuit } from '../../../shared/quitFlush';
import { docToMarkdown, markdownToDoc, type DocNode } from './bodyMarkdown';

const markdownOf = (editor: Editor) => docToMarkdown(editor.getJSON() as DocNode);

/** Commits the editor's document when it differs from what was opened, last committed and stored. */
export function useBodyCommit(body: string, commit: (markdown: string) => void) {
  const latestCommit = useRef(commit);
  latestCommit.current = commit;
  const storedBody = useRef(body);
  // The Markdown of the document as opened, or as last committed.
  const opened = useRef<string | null>(null);

  const commitIfEdited = useCallback((editor: Editor) => {
    if (editor.isDestroyed) return;
    const markdown = markdownOf(editor);
    if (markdown === opened.current || markdown === storedBody.current) return;
    opened.current = markdown;
    latestCommit.current(markdown);
  }, []);

  return { commitIfEdited, storedBody, opened };
}

export type BodyCommit = ReturnType<typeof useBodyCommit>;

/**
 * Keeps the editor showing the stored body: a body saved elsewhere replaces
 * the document, without counting as an edit. The first run only notes what
 * was opened, before any input can arrive. Closing the editor while typing,
 * or ending the application, does not lose the text; nor does an open link
 * field, which otherwise holds the commit back.
 */
export function useStoredBody(editor: Editor | null, body: string, { commitIfEdited, storedBody, opened }: BodyCommit) {
  const shownBody = useRef<string | null>(null);
  useLayoutEffect(() => {
    storedBody.current = body;
    if (!editor || editor.isDestroyed) return;
    if (shownBody.current === null) {
      shownBody.current = body;
      opened.current = markdownOf(editor);
      return;
    }
    if (body === shownBody.current) return;
    shownBody.current = body;
    if (body === markdownOf(editor)) return;
    editor.commands.setContent(markdownToDoc(body), { emitUpdate: false });
    opened.current = markdownOf(editor);
  }, [body, editor, storedBody, opened]);

  const editorRef = useRef(editor);
  editorRef.current = editor;
  useEffect(() => {
    const commitCurrent = () => {
      const current = editorRef.current;
      if (current) commitIfEdited(current);
    };
    const leave = commitBeforeQuit(commitCurrent);
    return () => {
      leave();
      commitCurrent();
    };
  }, [commitIfEdited]);
}
