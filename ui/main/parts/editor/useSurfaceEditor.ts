// The editor behind the body editor's surface: the Markdown subset's
// extensions, the menu keys, Escape leaving the editor, links followed on a
// press, and the toolbar, menus and commit kept in step with its
// transactions and focus.

import { ListItem } from '@tiptap/extension-list';
import { Placeholder } from '@tiptap/extensions';
import { useEditor, type Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { useRef, useState } from 'react';
import { markdownToDoc } from './bodyMarkdown';
import { cjkMarkShortcuts } from './cjkMarkShortcuts';
import { isAllowedLinkAddress, openExternalLink, parseObjectLink } from './objectLinks';
import type { EditorChrome } from './useEditorChrome';

/**
 * A list item holds one paragraph and nothing else. The body writes a list
 * as one line per item, which every reader of a body reads back; a list
 * inside an item has no such line, so the editor offers none: Tab does not
 * indent an item, and pasted or dragged lists land beside it, not in it.
 */
const flatListItem = ListItem.extend({
  content: 'paragraph',
  // The item's own Tab would sink it into the item above, which this
  // content cannot hold: the step fails and throws. Without it Tab keeps
  // the browser's meaning and moves the focus on.
  addKeyboardShortcuts() {
    return {
      Enter: () => this.editor.commands.splitListItem(this.name),
      'Shift-Tab': () => this.editor.commands.liftListItem(this.name),
    };
  },
});

function bodyExtensions(placeholder: string) {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3] },
      listItem: false,
      // The body has no underline; offering it would lose it at the next save.
      underline: false,
      link: {
        openOnClick: false,
        autolink: false,
        protocols: ['tolvik'],
        isAllowedUri: (url) => isAllowedLinkAddress(url),
      },
    }),
    flatListItem,
    Placeholder.configure({ placeholder }),
    cjkMarkShortcuts,
  ];
}

const linkUnder = (view: Pick<Editor['view'], 'dom'>, event: Event): Element | null => {
  const target = event.target instanceof Element ? event.target.closest('a') : null;
  return target && view.dom.contains(target) ? target : null;
};

export interface SurfaceEditorProps {
  body: string;
  placeholder: string;
  chrome: EditorChrome;
  commitIfEdited(editor: Editor): void;
  follow(href: string): void;
}

export function useSurfaceEditor({ body, placeholder, chrome, commitIfEdited, follow }: SurfaceEditorProps): Editor | null {
  const latestFollow = useRef(follow);
  latestFollow.current = follow;
  const { linkOpen } = chrome;

  const [openingDoc] = useState(() => markdownToDoc(body));
  const editor: Editor | null = useEditor({
    extensions: bodyExtensions(placeholder),
    // Read once: the options are built on every rendering, the document only when the editor is made.
    content: openingDoc,
    editorProps: {
      attributes: { class: 'body-editor-content', 'aria-label': placeholder },
      handleKeyDown: (_view, event): boolean => chrome.menuKey(editorRef.current, event),
      handleDOMEvents: {
        // A plain Escape leaves the editor, committing the body on the way
        // out, and goes on to whatever holds the editor (a popover closes).
        // Handled here, the editor's own keys never see it and so never mark
        // it as taken.
        keydown: (view, event) => {
          if (event.key !== 'Escape' || event.isComposing || linkOpen.current) return false;
          if (chrome.menuShown()) return false;
          view.dom.blur();
          return true;
        },
        mousedown: (view, event) => {
          const target = linkUnder(view, event);
          if (!target) return false;
          event.preventDefault();
          const href = target.getAttribute('href') ?? '';
          if (parseObjectLink(href)) latestFollow.current(href);
          else if (href !== '') void openExternalLink(href);
          return true;
        },
        click: (view, event) => {
          if (!linkUnder(view, event)) return false;
          event.preventDefault();
          return true;
        },
      },
    },
    onTransaction: ({ editor, transaction }) => chrome.refresh(editor, transaction.docChanged || transaction.selectionSet),
    onFocus: ({ editor }) => chrome.refresh(editor, false),
    onBlur: ({ editor }) => {
      if (linkOpen.current) return;
      chrome.close();
      commitIfEdited(editor);
    },
  });
  const editorRef = useRef<Editor | null>(editor);
  editorRef.current = editor;
  return editor;
}
