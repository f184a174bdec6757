// The field that asks for a link's address, over the selection it links,
// and its opening and closing beside the editor's toolbar.

import type { Editor } from '@tiptap/react';
import { useState, useRef, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import type { Point } from './editorChrome';
import { linkFieldAddress } from './objectLinks';
import type { EditorChrome } from './useEditorChrome';

/**
 * The link field opens where the toolbar stood, with the link under the
 * selection; closed, it links what was entered and goes back to the editor,
 * or, when the focus went elsewhere, commits the body.
 */
export function useLinkField(editor: Editor | null, chrome: EditorChrome, commitIfEdited: (editor: Editor) => void) {
  const [field, setField] = useState<{ point: Point; initial: string } | null>(null);

  const open = () => {
    const point = chrome.chrome.toolbar;
    if (!editor || !point) return;
    chrome.linkOpen.current = true;
    setField({ point, initial: String(editor.getAttributes('link').href ?? '') });
    chrome.clearForLink();
  };

  const close = (backToEditor: boolean) => {
    chrome.linkOpen.current = false;
    setField(null);
    if (!editor) return;
    if (backToEditor) editor.commands.focus();
    else commitIfEdited(editor);
  };

  const done = (href: string | null) => {
    if (href !== null) editor?.chain().focus().extendMarkRange('link').setLink({ href }).run();
    close(true);
  };

  return { field, open, done, leave: () => close(false) };
}

interface LinkFieldProps {
  point: Point;
  initial: string;
  /** The address to link, or null to change nothing. */
  onDone(href: string | null): void;
  /** The focus went elsewhere. */
  onLeave(): void;
}

export function LinkField({ point, initial, onDone, onLeave }: LinkFieldProps) {
  const [text, setText] = useState(initial);
  const [refusal, setRefusal] = useState<string | null>(null);
  const settled = useRef(false);

  const onKeyDown = (event: ReactKeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      const result = linkFieldAddress(text);
      if (result.kind === 'refused') {
        setRefusal(result.message);
        return;
      }
      settled.current = true;
      onDone(result.kind === 'link' ? result.href : null);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      settled.current = true;
      onDone(null);
    }
  };

  return (
    <div className="body-editor-link" style={{ left: point.left, top: point.top }}>
      <input
        type="url"
        autoFocus
        value={text}
        placeholder="粘贴网址，回车确定"
        aria-label="网址"
        aria-invalid={refusal !== null}
        onChange={(e) => {
          setText(e.target.value);
          setRefusal(null);
        }}
        onKeyDown={onKeyDown}
        onBlur={() => {
          if (!settled.current) onLeave();
        }}
      />
      {refusal ? (
        <p className="body-editor-link-refusal" role="alert">
          {refusal}
        </p>
      ) : null}
    </div>
  );
}
