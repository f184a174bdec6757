// @vitest-environment happy-dom
import type { Editor } from '@tiptap/core';
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { docToMarkdown, markdownToDoc, type DocNode } from './bodyMarkdown';
import { BodyEditorSurface, type BodyEditorSurfaceProps, type MentionRow } from './BodyEditorSurface';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let container: HTMLElement;

async function mount(props: Partial<BodyEditorSurfaceProps> & { body: string }, holderClick?: () => void) {
  const commit = vi.fn();
  const follow = vi.fn();
  const all = { placeholder: '写点什么', commit, follow, ...props };
  container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  await act(async () =>
    root!.render(
      <div onClick={holderClick}>
        <BodyEditorSurface {...all} />
      </div>,
    ),
  );
  const dom = container.querySelector<HTMLElement & { editor: Editor }>('.ProseMirror')!;
  const editor = dom.editor;
  return {
    commit,
    follow,
    editor,
    rerender: (next: Partial<BodyEditorSurfaceProps>) =>
      act(async () =>
        root!.render(
          <div onClick={holderClick}>
            <BodyEditorSurface {...all} {...next} />
          </div>,
        ),
      ),
    focus: () => act(async () => void editor.commands.focus('end')),
    blur: () =>
      act(async () => {
        editor.view.dom.dispatchEvent(new FocusEvent('blur'));
        editor.view.dom.blur();
      }),
    type: (text: string) => act(async () => void editor.chain().focus().insertContent(text).run()),
    key: (key: string) =>
      act(async () => {
        editor.view.dom.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      }),
    markdown: () => docToMarkdown(editor.getJSON() as DocNode),
    menuRows: () => [...document.querySelectorAll('[role="option"]')].map((o) => o.querySelector('.body-editor-menu-label')!.textContent),
    activeRow: () => document.querySelector('[role="option"][aria-selected="true"] .body-editor-menu-label')?.textContent,
  };
}

afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

describe('commit on leaving', () => {
  it.each([
    ['a body of the subset', '# 标题\n\n正文'],
    ['a body the subset would write differently', '* 甲\n3. 乙\n\n\n\n丙  '],
    ['an empty body', ''],
    ['marks inside code and code inside a link', '`**粗**` 和 [`码`](https://a.cn)'],
  ])('a blur without an edit writes nothing: %s', async (_, body) => {
    const ui = await mount({ body });
    // The editor shows what the subset reads, marks and all.
    expect(ui.markdown()).toBe(docToMarkdown(markdownToDoc(body)));
    await ui.focus();
    await ui.blur();
    expect(ui.commit).not.toHaveBeenCalled();
  });

  it('an edit is committed once, as Markdown, and a second blur writes nothing more', async () => {
    const ui = await mount({ body: '* 甲' });
    // Right after 甲, inside the list item's paragraph.
    await act(async () => void ui.editor.chain().focus().setTextSelection(4).insertContent('乙').run());
    await ui.blur();
    expect(ui.commit).toHaveBeenCalledExactlyOnceWith('- 甲乙');
    await ui.focus();
    await ui.blur();
    expect(ui.commit).toHaveBeenCalledTimes(1);
  });

  it('an edit undone before leaving writes nothing', async () => {
    const ui = await mount({ body: '甲' });
    await ui.focus();
    await ui.type('乙');
    await act(async () => void ui.editor.commands.undo());
    await ui.blur();
    expect(ui.commit).not.toHaveBeenCalled();
  });

  it('an edit still unsaved when the editor closes is committed', async () => {
    const ui = await mount({ body: '甲' });
    await ui.focus();
    await ui.type('乙');
    await act(async () => root!.unmount());
    root = null;
    expect(ui.commit).toHaveBeenCalledExactlyOnceWith('甲乙');
  });

  it('a body saved elsewhere replaces the document without counting as an edit', async () => {
    const ui = await mount({ body: '旧的' });
    await ui.rerender({ body: '## 新的' });
    expect(ui.markdown()).toBe('## 新的');
    await ui.focus();
    await ui.blur();
    expect(ui.commit).not.toHaveBeenCalled();
  });
});

describe('menus', () => {
  const rows: MentionRow[] = [
    { href: 'tolvik://task/itm_1', label: '周报', detail: '工作' },
    { href: 'tolvik://person/psn_1', label: '小明', detail: null },
  ];

  it('an at sign right after a letter opens the mention menu; Down, Enter picks a row as a link and a space', async () => {
    const search = vi.fn((query: string) => rows.filter((r) => r.label.includes(query)));
    const ui = await mount({ body: '', mentionSearch: search });
    await ui.focus();
    await ui.type('见a@');
    expect(search).toHaveBeenLastCalledWith('');
    expect(ui.menuRows()).toEqual(['周报', '小明']);
    await ui.key('ArrowDown');
    expect(ui.activeRow()).toBe('小明');
    await ui.key('ArrowDown');
    expect(ui.activeRow()).toBe('周报');
    await ui.key('ArrowUp');
    expect(ui.activeRow()).toBe('小明');
    await ui.key('Enter');
    expect(ui.markdown()).toBe('见a[小明](tolvik://person/psn_1) ');
    expect(ui.menuRows()).toEqual([]);
  });

  it('the query narrows the rows; a query without hits shows no menu', async () => {
    const ui = await mount({ body: '', mentionSearch: (q) => rows.filter((r) => r.label.includes(q)) });
    await ui.focus();
    await ui.type('@周');
    expect(ui.menuRows()).toEqual(['周报']);
    await ui.type('x');
    expect(ui.menuRows()).toEqual([]);
  });

  it('without a mention search the at sign opens nothing', async () => {
    const ui = await mount({ body: '' });
    await ui.focus();
    await ui.type('@');
    expect(ui.menuRows()).toEqual([]);
  });

  it('a slash at the block start or after a space opens the block menu, one after a letter does not', async () => {
    const ui = await mount({ body: '' });
    await ui.focus();
    await ui.type('/');
    expect(ui.menuRows()).toHaveLength(9);
    await ui.type('标题');
    expect(ui.menuRows()).toEqual(['大标题', '中标题', '小标题']);
    await act(async () => void ui.editor.commands.clearContent());
    await ui.type('a/');
    expect(ui.menuRows()).toEqual([]);
    await ui.type(' /H');
    expect(ui.menuRows()).toEqual(['大标题', '中标题', '小标题']);
  });

  it.each<[string, string, string]>([
    ['h2', '中标题', '## 甲'],
    ['bullet', '无序列表', '- 甲'],
    ['ordered', '有序列表', '1. 甲'],
    ['quote', '引用', '> 甲'],
    ['code', '代码块', '```\n甲\n```'],
    ['text', '正文', '甲'],
  ])('picking %s turns the block into its kind and removes the trigger', async (query, label, expected) => {
    const ui = await mount({ body: '' });
    await ui.focus();
    await ui.type('甲 /' + query);
    expect(ui.menuRows()).toContain(label);
    await ui.key('Tab');
    expect(ui.markdown()).toBe(expected.replace('甲', '甲 '));
  });

  it('a row can be clicked, and pressing it keeps the focus in the editor and the click from what holds it', async () => {
    const holder = vi.fn();
    const ui = await mount({ body: '', mentionSearch: () => rows }, holder);
    await ui.focus();
    await ui.type('@');
    const row = [...document.querySelectorAll('[role="option"]')][1]!;
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    await act(async () => void row.dispatchEvent(press));
    expect(press.defaultPrevented).toBe(true);
    await act(async () => void (row as HTMLElement).click());
    expect(ui.markdown()).toBe('[小明](tolvik://person/psn_1) ');
    expect(holder).not.toHaveBeenCalled();
  });

  it('Escape closes the menu until the next change', async () => {
    const ui = await mount({ body: '' });
    await ui.focus();
    await ui.type('/');
    await ui.key('Escape');
    expect(ui.menuRows()).toEqual([]);
    await ui.type('h');
    expect(ui.menuRows()).toEqual(['大标题', '中标题', '小标题']);
  });

  it('without a menu, Enter edits as usual', async () => {
    const ui = await mount({ body: '甲' });
    await ui.focus();
    await ui.key('Enter');
    expect(ui.menuRows()).toEqual([]);
  });
});

describe('selection toolbar', () => {
  const button = (label: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === label);

  it('shows only for a selection, toggles marks and shows whether they are on', async () => {
    const ui = await mount({ body: '甲乙丙' });
    await ui.focus();
    expect(document.querySelector('[role="toolbar"]')).toBeNull();
    await act(async () => void ui.editor.chain().focus().setTextSelection({ from: 1, to: 3 }).run());
    expect([...document.querySelectorAll('[role="toolbar"] button')].map((b) => b.textContent)).toEqual([
      '加粗', '斜体', '删除线', '代码', '加链接',
    ]);
    expect(button('加粗')!.getAttribute('aria-pressed')).toBe('false');
    await act(async () => button('加粗')!.click());
    expect(ui.markdown()).toBe('**甲乙**丙');
    expect(button('加粗')!.getAttribute('aria-pressed')).toBe('true');
    await act(async () => button('删除线')!.click());
    expect(ui.markdown()).toBe('~~**甲乙**~~丙');
  });

  it('offers to remove the link the selection is in', async () => {
    const ui = await mount({ body: '[甲乙](https://example.cn)丙' });
    await act(async () => void ui.editor.chain().focus().setTextSelection({ from: 1, to: 2 }).run());
    expect(button('加链接')).toBeUndefined();
    await act(async () => button('去掉链接')!.click());
    expect(ui.markdown()).toBe('甲乙丙');
  });
});

describe('links in the body', () => {
  it('a press on an object link follows it; a press on a refused address does nothing', async () => {
    const ui = await mount({ body: '[周报](tolvik://task/itm_1) [坏](javascript:alert(1))' });
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    const [good, bad] = [...container.querySelectorAll('a')];
    await act(async () => void good!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true })));
    expect(ui.follow).toHaveBeenCalledExactlyOnceWith('tolvik://task/itm_1');
    await act(async () => void bad!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true })));
    expect(ui.follow).toHaveBeenCalledTimes(1);
    expect(open).not.toHaveBeenCalled();
  });

  it('the link field refuses a script address with a message and links a bare address as https', async () => {
    const ui = await mount({ body: '甲乙' });
    await act(async () => void ui.editor.chain().focus().setTextSelection({ from: 1, to: 3 }).run());
    const addLink = [...document.querySelectorAll('button')].find((b) => b.textContent === '加链接')!;
    await act(async () => addLink.click());
    let field = document.querySelector<HTMLInputElement>('input[aria-label="网址"]')!;
    expect(field.placeholder).toBe('粘贴网址，回车确定');
    const enter = (value: string) =>
      act(async () => {
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
        setter.call(field, value);
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
      });
    await enter('javascript:alert(1)');
    expect(document.querySelector('[role="alert"]')?.textContent).toBe('只能链接 http、https、mailto 或 tolvik 地址。');
    expect(ui.markdown()).toBe('甲乙');
    await act(async () => {
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    });
    expect(document.querySelector('input[aria-label="网址"]')).toBeNull();
    expect(ui.markdown()).toBe('甲乙');
    await act(async () => void ui.editor.chain().focus().setTextSelection({ from: 1, to: 3 }).run());
    await act(async () => [...document.querySelectorAll('button')].find((b) => b.textContent === '加链接')!.click());
    field = document.querySelector<HTMLInputElement>('input[aria-label="网址"]')!;
    await enter('example.cn/a');
    expect(document.querySelector('input[aria-label="网址"]')).toBeNull();
    expect(ui.markdown()).toBe('[甲乙](https://example.cn/a)');
  });
});
