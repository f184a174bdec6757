// The toolbar over a selection: the marks the body keeps, and a link to add or take off.

import type { Editor } from '@tiptap/react';
import { keepFocus, ownClick, type Point } from './editorChrome';

const markButtons = [
  { mark: 'bold', label: '加粗', toggle: (e: Editor) => e.chain().focus().toggleBold().run() },
  { mark: 'italic', label: '斜体', toggle: (e: Editor) => e.chain().focus().toggleItalic().run() },
  { mark: 'strike', label: '删除线', toggle: (e: Editor) => e.chain().focus().toggleStrike().run() },
  { mark: 'code', label: '代码', toggle: (e: Editor) => e.chain().focus().toggleCode().run() },
] as const;

export function SelectionToolbar({ editor, point, onAddLink }: { editor: Editor; point: Point; onAddLink(): void }) {
  return (
    <div
      className="body-editor-toolbar"
      role="toolbar"
      aria-label="文字样式"
      style={{ left: point.left, top: point.top }}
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
        <button type="button" tabIndex={-1} onMouseDown={keepFocus} onClick={onAddLink}>
          加链接
        </button>
      )}
    </div>
  );
}
