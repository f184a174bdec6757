// The state of the editor's toolbar and menus: recomputed after every
// transaction, closed when the editor loses the focus, and moved by the menu
// keys. The editor's own handlers are made once, so what they read lives in
// refs beside the state.

import type { Editor } from '@tiptap/react';
import { useCallback, useRef, useState } from 'react';
import { closedChrome, menuAt, pickMenuRow, toolbarPoint, type Chrome, type MentionSearch } from './editorChrome';

export interface EditorChrome {
  chrome: Chrome;
  /** The link field is open: the toolbar and menus stay closed, and leaving the editor is not leaving. */
  linkOpen: { current: boolean };
  /** Recomputes the toolbar and menus; the active row goes back to the first after a change. */
  refresh(editor: Editor, changed: boolean): void;
  close(): void;
  /** The toolbar and menus make way for the link field. */
  clearForLink(): void;
  /** A menu with rows is open. */
  menuShown(): boolean;
  /** The menu keys (arrows, Enter, Tab, Escape); true when the key was taken. */
  menuKey(editor: Editor | null, event: KeyboardEvent): boolean;
}

export function useEditorChrome(mentionSearch: MentionSearch | undefined): EditorChrome {
  const [chrome, setChrome] = useState<Chrome>(closedChrome);
  const linkOpen = useRef(false);
  // An Escape closed the menu; the next change of text or selection opens it again.
  const dismissed = useRef(false);
  const chromeRef = useRef(chrome);
  chromeRef.current = chrome;
  // Moved by the keys at once, before the menu draws again.
  const activeRow = useRef(0);
  const search = useRef(mentionSearch);
  search.current = mentionSearch;

  const refresh = useCallback((editor: Editor, changed: boolean) => {
    if (changed) dismissed.current = false;
    if (!editor.isFocused && !linkOpen.current) {
      setChrome((c) => (c === closedChrome ? c : closedChrome));
      return;
    }
    const toolbar = linkOpen.current ? null : toolbarPoint(editor);
    const menu = !dismissed.current && !linkOpen.current ? menuAt(editor, search.current) : null;
    if (changed || !menu || activeRow.current >= menu.rows.length) activeRow.current = 0;
    setChrome({ toolbar, menu, active: activeRow.current });
  }, []);

  const close = useCallback(() => setChrome(closedChrome), []);
  const clearForLink = useCallback(() => setChrome((c) => ({ ...c, toolbar: null, menu: null })), []);
  const menuShown = useCallback(() => {
    const { menu } = chromeRef.current;
    return menu !== null && menu.rows.length > 0;
  }, []);

  const menuKey = useCallback((editor: Editor | null, event: KeyboardEvent) => {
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
        if (editor) pickMenuRow(editor, menu, activeRow.current);
        return true;
      case 'Escape':
        dismissed.current = true;
        setChrome((c) => ({ ...c, menu: null }));
        return true;
      default:
        return false;
    }
  }, []);

  return { chrome, linkOpen, refresh, close, clearForLink, menuShown, menuKey };
}
