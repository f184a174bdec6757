// The mention menu or the block menu under its trigger, with the active row marked.

import type { Editor } from '@tiptap/react';
import { keepFocus, ownClick, pickMenuRow, type Menu } from './editorChrome';

interface MenuRowView {
  key: string;
  label: string;
  detail: string | null;
}

const rowsOf = (menu: Menu): MenuRowView[] =>
  menu.kind === 'mention'
    ? menu.rows.map((row) => ({ key: row.href, label: row.label, detail: row.detail || null }))
    : menu.rows.map((choice) => ({ key: choice.key, label: choice.label, detail: choice.hint }));

export function EditorMenu({ editor, menu, active }: { editor: Editor; menu: Menu; active: number }) {
  return (
    <div
      className="body-editor-menu"
      role="listbox"
      aria-label={menu.kind === 'mention' ? '提及' : '插入块'}
      style={{ left: menu.point.left, top: menu.point.top }}
      onMouseDown={keepFocus}
      onClick={ownClick}
    >
      {rowsOf(menu).map((row, i) => (
        <button
          type="button"
          tabIndex={-1}
          key={row.key}
          role="option"
          aria-selected={i === active}
          className="body-editor-menu-row"
          onMouseDown={keepFocus}
          onClick={() => pickMenuRow(editor, menu, i)}
        >
          <span className="body-editor-menu-label">{row.label}</span>
          {row.detail !== null ? <span className="body-editor-menu-detail">{row.detail}</span> : null}
        </button>
      ))}
    </div>
  );
}
