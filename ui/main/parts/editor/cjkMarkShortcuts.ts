// Typing the closing marker turns the marked text into bold, strike, code or
// italic, like the starter kit's own rules, but without wanting a space before
// the opening marker: Chinese text has none, so "中文**加粗**" works too. The
// core's input rules also run these once an input method ends composing.

import { Extension, markInputRule } from '@tiptap/core';

const rules = [
  { mark: 'bold', find: /(\*\*([^*]+)\*\*)$/ },
  { mark: 'strike', find: /(~~([^~]+)~~)$/ },
  { mark: 'code', find: /(`([^`]+)`)$/ },
  // The opening star may not follow another one: that is bold being typed.
  { mark: 'italic', find: /(?<!\*)(\*([^*]+)\*)$/ },
] as const;

export const cjkMarkShortcuts = Extension.create({
  name: 'cjkMarkShortcuts',

  addInputRules() {
    const marks = this.editor.schema.marks;
    return rules.flatMap(({ mark, find }) => {
      const type = marks[mark];
      return type ? [markInputRule({ find, type })] : [];
    });
  },
});
