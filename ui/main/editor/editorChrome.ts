// What stands around the body editor: where its selection toolbar and its
// menus go for the editor's state, the row a menu inserts, and the presses on
// these controls, which neither take the focus nor reach what holds the editor.

import type { Editor } from '@tiptap/react';
import type { MouseEvent as ReactMouseEvent, ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { filterBlockChoices, triggersAt, type BlockChoice, type Trigger } from './editorMenus';

export interface MentionRow {
  href: string;
  label: string;
  /** The project name, when the target has one. */
  detail: string | null;
}

export type MentionSearch = (query: string) => readonly MentionRow[];

export interface Point {
  left: number;
  top: number;
}

export type Menu =
  | { kind: 'mention'; trigger: Trigger; point: Point; rows: readonly MentionRow[] }
  | { kind: 'block'; trigger: Trigger; point: Point; rows: BlockChoice[] };

export interface Chrome {
  toolbar: Point | null;
  menu: Menu | null;
  active: number;
}

export const closedChrome: Chrome = { toolbar: null, menu: null, active: 0 };

function coords(editor: Editor, pos: number): { left: number; right: number; top: number; bottom: number } {
  try {
    return editor.view.coordsAtPos(pos);
  } catch {
    // No layout (a detached or hidden editor): the menus stand at the corner.
    return { left: 0, right: 0, top: 0, bottom: 0 };
  }
}

/** Where the toolbar stands over a selection, or null with nothing selected. */
export function toolbarPoint(editor: Editor): Point | null {
  const { selection } = editor.state;
  if (selection.empty) return null;
  const start = coords(editor, selection.from);
  const end = coords(editor, selection.to);
  return { left: (start.left + end.right) / 2, top: start.top - 6 };
}

/** The mention or block menu the text before the cursor opens, if it has rows. */
export function menuAt(editor: Editor, search: MentionSearch | undefined): Menu | null {
  const triggers = triggersAt(editor, search !== undefined);
  const pointOf = (t: Trigger) => {
    const at = coords(editor, t.start);
    return { left: at.left, top: at.bottom + 4 };
  };
  if (triggers.mention && search) {
    const rows = search(triggers.mention.query);
    if (rows.length > 0) return { kind: 'mention', trigger: triggers.mention, point: pointOf(triggers.mention), rows };
  } else if (triggers.block) {
    const rows = filterBlockChoices(triggers.block.query);
    if (rows.length > 0) return { kind: 'block', trigger: triggers.block, point: pointOf(triggers.block), rows };
  }
  return null;
}

/** Replaces the menu's trigger with the row's link, or turns the block into the chosen one. */
export function pickMenuRow(editor: Editor, menu: Menu, index: number): void {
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
}

export const keepFocus = (event: { preventDefault(): void }) => event.preventDefault();

// A press on the editor's own controls is never meant for what holds the editor.
export const ownClick = (event: ReactMouseEvent) => event.stopPropagation();

/**
 * The toolbar, link field and menus stand over the page, outside whatever
 * holds the editor, so that a scrolling or transformed card cannot move them.
 */
export const floating = (node: ReactNode) => createPortal(node, document.body);
