// The editor's menus as plain data: the block choices, their filter, and how
// the text before the cursor opens the mention menu or the block menu.

import type { Editor } from '@tiptap/core';

export interface BlockChoice {
  key: 'h1' | 'h2' | 'h3' | 'bullet' | 'ordered' | 'quote' | 'code' | 'rule' | 'text';
  label: string;
  hint: string;
  apply(editor: Editor): void;
}

export const blockChoices: readonly BlockChoice[] = [
  { key: 'h1', label: '大标题', hint: '# ', apply: (e) => e.chain().focus().setHeading({ level: 1 }).run() },
  { key: 'h2', label: '中标题', hint: '## ', apply: (e) => e.chain().focus().setHeading({ level: 2 }).run() },
  { key: 'h3', label: '小标题', hint: '### ', apply: (e) => e.chain().focus().setHeading({ level: 3 }).run() },
  { key: 'bullet', label: '无序列表', hint: '- ', apply: (e) => e.chain().focus().toggleBulletList().run() },
  { key: 'ordered', label: '有序列表', hint: '1. ', apply: (e) => e.chain().focus().toggleOrderedList().run() },
  { key: 'quote', label: '引用', hint: '> ', apply: (e) => e.chain().focus().toggleBlockquote().run() },
  { key: 'code', label: '代码块', hint: '```', apply: (e) => e.chain().focus().toggleCodeBlock().run() },
  { key: 'rule', label: '分隔线', hint: '---', apply: (e) => e.chain().focus().setHorizontalRule().run() },
  { key: 'text', label: '正文', hint: '', apply: (e) => e.chain().focus().setParagraph().run() },
];

/** The choices whose label or key holds the trimmed, lower-cased query; all of them for an empty one. */
export function filterBlockChoices(query: string): BlockChoice[] {
  const wanted = query.trim().toLowerCase();
  return blockChoices.filter((c) => c.label.toLowerCase().includes(wanted) || c.key.includes(wanted));
}

export interface Trigger {
  query: string;
  /** Document position of the trigger character. */
  start: number;
}

export interface Triggers {
  mention: Trigger | null;
  block: Trigger | null;
}

/** Inline nodes other than text count as one character in the text before the cursor. */
export const objectReplacement = '\ufffc';

const mentionTail = /@([^\s@]*)$/;
const blockTail = /(?:^|\s)\/([^\s/]*)$/;
const blockTailInside = /\s\/([^\s/]*)$/;

/**
 * The open triggers for the text of the current block before the cursor,
 * whose first character sits at `blockStart` in the document.
 */
export function findTriggers(textBefore: string, blockStart: number, mentions: boolean, fromBlockStart = true): Triggers {
  const mention = mentions ? mentionTail.exec(textBefore) : null;
  // Text cut from the middle of a block has no block start to match.
  const block = (fromBlockStart ? blockTail : blockTailInside).exec(textBefore);
  return {
    mention: mention ? { query: mention[1]!, start: blockStart + mention.index } : null,
    block: block
      ? { query: block[1]!, start: blockStart + textBefore.length - block[1]!.length - 1 }
      : null,
  };
}

/**
 * The triggers at the editor's cursor; none while text is selected. Both
 * end at the cursor and hold no white space, so only the text back to the
 * last white space matters: it is read in growing steps rather than the
 * whole block, which in a long paragraph would cost every keystroke dearly.
 */
export function triggersAt(editor: Editor, mentions: boolean): Triggers {
  const { selection } = editor.state;
  if (!selection.empty) return { mention: null, block: null };
  const { $from } = selection;
  const end = $from.parentOffset;
  for (let reach = 256; ; reach *= 4) {
    const from = Math.max(0, end - reach);
    const textBefore = $from.parent.textBetween(from, end, undefined, objectReplacement);
    // White space after the first character: whatever a trigger needs lies within, its own start included.
    if (from === 0 || /\s/.test(textBefore.slice(1))) return findTriggers(textBefore, $from.start() + from, mentions, from === 0);
  }
}
