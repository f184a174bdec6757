// The rich-text editor of a record's body, over the Markdown subset of
// bodyMarkdown: a selection toolbar, a link field, the mention and block menus
// with their keys, a grip to drag blocks, and a commit when the person leaves.
// It commits only what the person changed: a body they did not edit is never
// written back, even when the subset would write it differently.

import DragHandle from '@tiptap/extension-drag-handle-react';
import { EditorContent } from '@tiptap/react';
import { GripVertical } from 'lucide-react';
import { EditorMenu } from './EditorMenu';
import { floating, ownClick, type MentionSearch } from './editorChrome';
import { LinkField, useLinkField } from './LinkField';
import { SelectionToolbar } from './SelectionToolbar';
import { useBodyCommit, useStoredBody } from './useBodyCommit';
import { useEditorChrome } from './useEditorChrome';
import { useSurfaceEditor } from './useSurfaceEditor';

export type { MentionRow, MentionSearch } from './editorChrome';

export interface BodyEditorSurfaceProps {
  body: string;
  placeholder: string;
  /** Receives the new body; called only when the person changed it. */
  commit(markdown: string): void;
  /** Without it the mention menu is off. */
  mentionSearch?: MentionSearch;
  follow(href: string): void;
}

export function BodyEditorSurface({ body, placeholder, commit, mentionSearch, follow }: BodyEditorSurfaceProps) {
  const chrome = useEditorChrome(mentionSearch);
  const commits = useBodyCommit(body, commit);
  const { commitIfEdited } = commits;
  const editor = useSurfaceEditor({ body, placeholder, chrome, commitIfEdited, follow });
  useStoredBody(editor, body, commits);
  const link = useLinkField(editor, chrome, commitIfEdited);

  if (!editor) return null;
  const { toolbar, menu, active } = chrome.chrome;

  return (
    <div className="body-editor">
      <DragHandle editor={editor}>
        <span className="body-editor-grip" aria-hidden="true" onClick={ownClick}>
          <GripVertical size={14} />
        </span>
      </DragHandle>
      <EditorContent editor={editor} />
      {toolbar && !link.field ? floating(<SelectionToolbar editor={editor} point={toolbar} onAddLink={link.open} />) : null}
      {link.field
        ? floating(<LinkField point={link.field.point} initial={link.field.initial} onDone={link.done} onLeave={link.leave} />)
        : null}
      {menu ? floating(<EditorMenu editor={editor} menu={menu} active={active} />) : null}
    </div>
  );
}
