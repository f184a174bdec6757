// The rich-text editor of a record's body, over the Markdown subset of
// bodyMarkdown: a selection toolbar, a link field, the mention and block menus
// with their keys, a grip to drag blocks, and a commit when the person leaves.
// It commits only what the person changed: a body they did not edit is never
// written back, even when the subset would write it differently.

import DragHandle from '@tiptap/extension-drag-handle-react';
import { ListItem } from '@tiptap/extension-list';
import { Placeholder } from '@tiptap/extensions';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { GripVertical } from 'lucide-react';
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { docToMarkdown, markdownToDoc, type DocNode } from './bodyMarkdown';
import { cjkMarkShortcuts } from './cjkMarkShortcuts';
import { filterBlockChoices, triggersAt, type BlockChoice, type Trigger } from './editorMenus';
import { isAllowedLinkAddress, linkFieldAddress, openExternalLink, parseObjectLink } from './objectLinks';
import './editor.css';

export interface MentionRow {
  href: string;
  label: string;
  /** The project name, when the target has one. */
  detail: string | null;
}

export type MentionSearch = (query: string) => readonly MentionRow[];

export interface BodyEditorSurfaceProps {
  body: string;
  placeholder: string;
  /** Receives the new body; called only when the person changed it. */
  commit(markdown: string): void;
  /** Without it the mention menu is off. */
  mentionSearch?: MentionSearch;
  follow(href: string): void;
}

interface Point {
  left: number;
  top: number;
}

type Menu =
  | { kind: 'mention'; trigger: Trigger; point: Point; rows: readonly MentionRow[] }
  | { kind: 'block'; trigger: Trigger; point: Point; rows: BlockChoice[] };

interface Chrome {
  toolbar: Point | null;
  menu: Menu | null;
  active: number;
}

const closedChrome: Chrome = { toolbar: null, menu: null, active: 0 };

const markButtons = [
  { mark: 'bold', label: '加粗', toggle: (e: Editor) => e.chain().focus().toggleBold().run() },
  { mark: 'italic', label: '斜体', toggle: (e: Editor) => e.chain().focus().toggleItalic().run() },
  { mark: 'strike', label: '删除线', toggle: (e: Editor) => e.chain().focus().toggleStrike().run() },
  { mark: 'code', label: '代码', toggle: (e: Editor) => e.chain().focus().toggleCode().run() },
] as const;

function coords(editor: Editor, pos: number): { left: number; right: number; top: number; bottom: number } {
  try {
    return editor.view.coordsAtPos(pos);
  } catch {
    // No layout (a detached or hidden editor): the menus stand at the corner.
    return { left: 0, right: 0, top: 0, bottom: 0 };
  }
}

/**
 * A list item holds one paragraph and nothing else. The body writes a list
 * as one line per item, which every reader of a body reads back; a list
 * inside an item has no such line, so the editor offers none: Tab does not
 * indent an item, and pasted or dragged lists land beside it, not in it.
 */
const flatListItem = ListItem.extend({ content: 'paragraph' });

const keepFocus = (event: { preventDefault(): void }) => event.preventDefault();

// A press on the editor's own controls is never meant for what holds the editor.
const ownClick = (event: ReactMouseEvent) => event.stopPropagation();

/**
 * The toolbar, link field and menus stand over the page, outside whatever
 * holds the editor, so that a scrolling or transformed card cannot move them.
 */
const floating = (node: ReactNode) => createPortal(node, document.body);

const markdownOf = (editor: Editor) => docToMarkdown(editor.getJSON() as DocNode);

export function BodyEditorSurface({ body, placeholder, commit, mentionSearch, follow }: BodyEditorSurfaceProps) {
  const [chrome, setChrome] = useState<Chrome>(closedChrome);
  const [linkField, setLinkField] = useState<{ point: Point; initial: string } | null>(null);

  // Read by the editor's own handlers, which are made once.
  const linkOpen = useRef(false);
  const dismissed = useRef(false);
  const chromeRef = useRef(chrome);
  chromeRef.current = chrome;
  // Moved by the keys at once, before the menu draws again.
  const activeRow = useRef(0);
  const props = useRef({ commit, mentionSearch, follow });
  props.current = { commit, mentionSearch, follow };
  const storedBody = useRef(body);
  // The Markdown of the document as opened, or as last committed.
  const opened = useRef<string | null>(null);

  const commitIfEdited = (editor: Editor) => {
    if (editor.isDestroyed) return;
    const markdown = markdownOf(editor);
    if (markdown === opened.current || markdown === storedBody.current) return;
    opened.current = markdown;
    props.current.commit(markdown);
  };

  /** Recomputes the toolbar and menus; the active row goes back to the first after a change. */
  const refresh = (editor: Editor, changed: boolean) => {
    if (!editor.isFocused && !linkOpen.current) {
      setChrome((c) => (c === closedChrome ? c : closedChrome));
      return;
    }
    const { selection } = editor.state;
    const toolbar =
      !selection.empty && !linkOpen.current
        ? (() => {
            const start = coords(editor, selection.from);
            const end = coords(editor, selection.to);
            return { left: (start.left + end.right) / 2, top: start.top - 6 };
          })()
        : null;

    let menu: Menu | null = null;
    if (!dismissed.current && !linkOpen.current) {
      const search = props.current.mentionSearch;
      const triggers = triggersAt(editor, search !== undefined);
      const pointOf = (t: Trigger) => {
        const at = coords(editor, t.start);
        return { left: at.left, top: at.bottom + 4 };
      };
      if (triggers.mention && search) {
        const rows = search(triggers.mention.query);
        if (rows.length > 0) menu = { kind: 'mention', trigger: triggers.mention, point: pointOf(triggers.mention), rows };
      } else if (triggers.block) {
        const rows = filterBlockChoices(triggers.block.query);
        if (rows.length > 0) menu = { kind: 'block', trigger: triggers.block, point: pointOf(triggers.block), rows };
      }
    }
    if (changed || !menu || activeRow.current >= menu.rows.length) activeRow.current = 0;
    setChrome({ toolbar, menu, active: activeRow.current });
  };

  const pick = (editor: Editor, menu: Menu, index: number) => {
    const to = editor.state.selection.from;
    if (menu.kind === 'mention') {
      const row = menu.rows[index];
      if (!row) return;
      editor
        .chain()
        .focus()
        .deleteRange({ from: menu.trigger.start, to })
        .insertContent([
          { type: 'text', text: row.label || row.href, marks: [{ type: 'link', attrs: { href: row.href } }] },
          { type: 'text', text: ' ' },
        ])
        .run();
    } else {
      const choice = menu.rows[index];
      if (!choice) return;
      editor.chain().focus().deleteRange({ from: menu.trigger.start, to }).run();
      choice.apply(editor);
    }
  };

  const [openingDoc] = useState(() => markdownToDoc(body));
  const editor = useEditor({
    extensions: [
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
    ],
    // Read once: the options are built on every rendering, the document only when the editor is made.
    content: openingDoc,
    editorProps: {
      attributes: { class: 'body-editor-content', 'aria-label': placeholder },
      handleKeyDown: (_view, event) => {
        const { menu } = chromeRef.current;
        // Keys that end an input method's composition belong to it.
        if (!menu || menu.rows.length === 0 || event.isComposing) return false;
        const count = menu.rows.length;
        const move = (step: number) => {
          activeRow.current = (activeRow.current + step + count) % count;
          setChrome((c) => ({ ...c, active: activeRow.current }));
        };
        switch (event.key) {
          case 'ArrowDown':
            move(1);
            return true;
          case 'ArrowUp':
            move(-1);
            return true;
          case 'Enter':
          case 'Tab':
            if (editorRef.current) pick(editorRef.current, menu, activeRow.current);
            return true;
          case 'Escape':
            dismissed.current = true;
            setChrome((c) => ({ ...c, menu: null }));
            return true;
          default:
            return false;
        }
      },
      handleDOMEvents: {
        // A plain Escape leaves the editor, committing the body on the way
        // out, and goes on to whatever holds the editor (a popover closes).
        // Handled here, the editor's own keys never see it and so never mark
        // it as taken.
        keydown: (view, event) => {
          if (event.key !== 'Escape' || event.isComposing || linkOpen.current) return false;
          const { menu } = chromeRef.current;
          if (menu && menu.rows.length > 0) return false;
          view.dom.blur();
          return true;
        },
        mousedown: (view, event) => {
          const target = event.target instanceof Element ? event.target.closest('a') : null;
          if (!target || !view.dom.contains(target)) return false;
          event.preventDefault();
          const href = target.getAttribute('href') ?? '';
          if (parseObjectLink(href)) props.current.follow(href);
          else if (href !== '') void openExternalLink(href);
          return true;
        },
        click: (view, event) => {
          const target = event.target instanceof Element ? event.target.closest('a') : null;
          if (!target || !view.dom.contains(target)) return false;
          event.preventDefault();
          return true;
        },
      },
    },
    onTransaction: ({ editor, transaction }) => {
      const changed = transaction.docChanged || transaction.selectionSet;
      if (changed) dismissed.current = false;
      refresh(editor, changed);
    },
    onFocus: ({ editor }) => refresh(editor, false),
    onBlur: ({ editor }) => {
      if (linkOpen.current) return;
      setChrome(closedChrome);
      commitIfEdited(editor);
    },
  });
  const editorRef = useRef<Editor | null>(editor);
  editorRef.current = editor;

  // A body saved elsewhere replaces the document, without counting as an edit.
  // The first run only notes what was opened, before any input can arrive.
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
  }, [body, editor]);

  // Closing the card while typing does not lose the text.
  useEffect(() => () => {
    const current = editorRef.current;
    if (current) commitIfEdited(current);
  }, []);

  if (!editor) return null;

  const openLinkField = () => {
    if (!chrome.toolbar) return;
    linkOpen.current = true;
    setLinkField({ point: chrome.toolbar, initial: String(editor.getAttributes('link').href ?? '') });
    setChrome((c) => ({ ...c, toolbar: null, menu: null }));
  };

  const closeLinkField = (backToEditor: boolean) => {
    linkOpen.current = false;
    setLinkField(null);
    if (backToEditor) editor.commands.focus();
    else commitIfEdited(editor);
  };

  return (
    <div className="body-editor">
      <DragHandle editor={editor}>
        <span className="body-editor-grip" aria-hidden="true" onClick={ownClick}>
          <GripVertical size={14} />
        </span>
      </DragHandle>
      <EditorContent editor={editor} />

      {chrome.toolbar && !linkField ? floating(
        <div
          className="body-editor-toolbar"
          role="toolbar"
          aria-label="文字样式"
          style={{ left: chrome.toolbar.left, top: chrome.toolbar.top }}
          onMouseDown={keepFocus}
          onClick={ownClick}
        >
          {markButtons.map((b) => (
            <button
              key={b.mark}
              type="button"
              tabIndex={-1}
              aria-pressed={editor.isActive(b.mark)}
              onMouseDown={keepFocus}
              onClick={() => b.toggle(editor)}
            >
              {b.label}
            </button>
          ))}
          <span className="body-editor-separator" role="separator" />
          {editor.isActive('link') ? (
            <button
              type="button"
              tabIndex={-1}
              onMouseDown={keepFocus}
              onClick={() => editor.chain().focus().extendMarkRange('link').unsetLink().run()}
            >
              去掉链接
            </button>
          ) : (
            <button type="button" tabIndex={-1} onMouseDown={keepFocus} onClick={openLinkField}>
              加链接
            </button>
          )}
        </div>,
      ) : null}

      {linkField ? floating(
        <LinkField
          point={linkField.point}
          initial={linkField.initial}
          onDone={(href) => {
            if (href !== null) editor.chain().focus().extendMarkRange('link').setLink({ href }).run();
            closeLinkField(true);
          }}
          onLeave={() => closeLinkField(false)}
        />,
      ) : null}

      {chrome.menu ? floating(
        <div
          className="body-editor-menu"
          role="listbox"
          aria-label={chrome.menu.kind === 'mention' ? '提及' : '插入块'}
          style={{ left: chrome.menu.point.left, top: chrome.menu.point.top }}
          onMouseDown={keepFocus}
          onClick={ownClick}
        >
          {chrome.menu.kind === 'mention'
            ? chrome.menu.rows.map((row, i) => (
                <button
                  type="button"
                  tabIndex={-1}
                  key={row.href}
                  role="option"
                  aria-selected={i === chrome.active}
                  className="body-editor-menu-row"
                  onMouseDown={keepFocus}
                  onClick={() => chrome.menu && pick(editor, chrome.menu, i)}
                >
                  <span className="body-editor-menu-label">{row.label}</span>
                  {row.detail ? <span className="body-editor-menu-detail">{row.detail}</span> : null}
                </button>
              ))
            : chrome.menu.rows.map((choice, i) => (
                <button
                  type="button"
                  tabIndex={-1}
                  key={choice.key}
                  role="option"
                  aria-selected={i === chrome.active}
                  className="body-editor-menu-row"
                  onMouseDown={keepFocus}
                  onClick={() => chrome.menu && pick(editor, chrome.menu, i)}
                >
                  <span className="body-editor-menu-label">{choice.label}</span>
                  <span className="body-editor-menu-detail">{choice.hint}</span>
                </button>
              ))}
        </div>,
      ) : null}
    </div>
  );
}

interface LinkFieldProps {
  point: Point;
  initial: string;
  /** The address to link, or null to change nothing. */
  onDone(href: string | null): void;
  /** The focus went elsewhere. */
  onLeave(): void;
}

function LinkField({ point, initial, onDone, onLeave }: LinkFieldProps) {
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
