// @vitest-environment happy-dom
import { Editor } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import { afterEach, describe, expect, it } from 'vitest';
import { docToMarkdown, type DocNode } from './bodyMarkdown';
import { cjkMarkShortcuts } from './cjkMarkShortcuts';

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function editorWith(typed: string, options: Parameters<typeof StarterKit.configure>[0] = {}): Editor {
  editor = new Editor({ element: document.createElement('div'), extensions: [StarterKit.configure(options), cjkMarkShortcuts] });
  editor.commands.insertContent(typed);
  return editor;
}

/** Types one character the way the view hands typed text to the editor. */
function typeChar(e: Editor, text: string) {
  const { from, to } = e.state.selection;
  const handled = e.view.someProp('handleTextInput', (f) => f(e.view, from, to, text, () => e.state.tr.insertText(text, from, to)));
  if (!handled) e.view.dispatch(e.state.tr.insertText(text, from, to));
}

const marksOf = (e: Editor) =>
  ((e.getJSON() as DocNode).content?.[0]?.content ?? []).map((n) => [n.text, (n.marks ?? []).map((m) => m.type).join('+')]);

describe('cjkMarkShortcuts', () => {
  it.each<[string, string, string, string[][]]>([
    ['bold after Chinese text', '中文**加粗*', '*', [['中文', ''], ['加粗', 'bold']]],
    ['strike after Chinese text', '今天~~取消~', '~', [['今天', ''], ['取消', 'strike']]],
    ['code after Chinese text', '运行`ls', '`', [['运行', ''], ['ls', 'code']]],
    ['italic after Chinese text', '今天*很', '*', [['今天', ''], ['很', 'italic']]],
    ['bold at the start of the block', '**甲*', '*', [['甲', 'bold']]],
  ])('%s', (_, before, closing, expected) => {
    const e = editorWith(before);
    typeChar(e, closing);
    expect(marksOf(e)).toEqual(expected);
  });

  it.each([
    ['a star right after another star is bold being typed, not italic', '中文**加粗', '*'],
    ['an empty pair of markers stays text', '中文*', '*'],
  ])('%s', (_, before, closing) => {
    const e = editorWith(before);
    typeChar(e, closing);
    expect(marksOf(e).every(([, marks]) => marks === '')).toBe(true);
    expect(docToMarkdown(e.getJSON() as DocNode)).toBe(before + closing);
  });

  it('a rule exists only when the editor has its mark', () => {
    const e = editorWith('中文~~取消~', { strike: false });
    typeChar(e, '~');
    expect(marksOf(e)).toEqual([['中文~~取消~~', '']]);
  });

  it('runs once an input method has finished composing the closing marker', async () => {
    const e = editorWith('中文**加粗**');
    e.view.dom.dispatchEvent(new CompositionEvent('compositionend', { data: '**' }));
    await new Promise((r) => setTimeout(r, 0));
    expect(marksOf(e)).toEqual([['中文', ''], ['加粗', 'bold']]);
  });
});
