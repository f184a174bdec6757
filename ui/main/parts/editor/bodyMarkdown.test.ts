import { describe, expect, it } from 'vitest';
import { docToMarkdown, markdownToDoc, parseInline, type DocNode } from './bodyMarkdown';

const t = (text: string, ...marks: string[]): DocNode =>
  marks.length === 0 ? { type: 'text', text } : { type: 'text', text, marks: marks.map((type) => ({ type })) };
const linked = (text: string, href: string, ...marks: string[]): DocNode => ({
  type: 'text',
  text,
  marks: [...marks.map((type) => ({ type })), { type: 'link', attrs: { href } }],
});
const p = (...content: DocNode[]): DocNode => (content.length ? { type: 'paragraph', content } : { type: 'paragraph' });
const br: DocNode = { type: 'hardBreak' };
const item = (...content: DocNode[]): DocNode => ({ type: 'listItem', content: [p(...content)] });
const doc = (...content: DocNode[]): DocNode => ({ type: 'doc', content });

// Marks in the order they were opened, as the reader gives them; compared as sets.
function normalise(node: DocNode): DocNode {
  const out: DocNode = { ...node };
  if (node.marks) out.marks = [...node.marks].sort((a, b) => a.type.localeCompare(b.type));
  if (node.content) out.content = node.content.map(normalise);
  return out;
}

describe('markdownToDoc reads each block', () => {
  it.each<[string, string, DocNode]>([
    ['empty body', '', doc(p())],
    ['white space only', '  \n\t\n', doc(p())],
    ['heading and a two-line paragraph', '# Title\ntext\nmore', doc(
      { type: 'heading', attrs: { level: 1 }, content: [t('Title')] },
      p(t('text'), br, t('more')),
    )],
    ['heading levels', '## 二\n### 三', doc(
      { type: 'heading', attrs: { level: 2 }, content: [t('二')] },
      { type: 'heading', attrs: { level: 3 }, content: [t('三')] },
    )],
    ['four number signs stay a paragraph', '#### x', doc(p(t('#### x')))],
    ['a number sign without space stays a paragraph', '#x', doc(p(t('#x')))],
    ['three hyphens are a rule', '---', doc({ type: 'horizontalRule' })],
    ['three asterisks with spaces around are a rule', '  *** ', doc({ type: 'horizontalRule' })],
    ['a bullet item whose text looks like a rule', '- - -', doc({ type: 'bulletList', content: [item(t('- -'))] })],
    ['bullets of both markers form one list', '- a\n* b', doc({ type: 'bulletList', content: [item(t('a')), item(t('b'))] })],
    ['an ordered list starts at its first number', '1. a\n3. b', doc({
      type: 'orderedList', attrs: { start: 1 }, content: [item(t('a')), item(t('b'))],
    })],
    ['an ordered list may start elsewhere', '7. x', doc({ type: 'orderedList', attrs: { start: 7 }, content: [item(t('x'))] })],
    ['an unclosed fence takes every remaining line', '```ts\nlet a;\n\n# no heading', doc({
      type: 'codeBlock', attrs: { language: 'ts' }, content: [t('let a;\n\n# no heading')],
    })],
    ['a closed fence without language', '```\nx\n```\nafter', doc(
      { type: 'codeBlock', attrs: { language: null }, content: [t('x')] },
      p(t('after')),
    )],
    ['a fence without lines has no text', '```\n```', doc({ type: 'codeBlock', attrs: { language: null } })],
    ['a quote of two paragraphs', '> a\n> \n> b', doc({ type: 'blockquote', content: [p(t('a')), p(t('b'))] })],
    ['a quote holding a list', '> - a\n> - b', doc({
      type: 'blockquote', content: [{ type: 'bulletList', content: [item(t('a')), item(t('b'))] }],
    })],
    ['a paragraph stops at a line that opens a block', 'a\n- b', doc(p(t('a')), { type: 'bulletList', content: [item(t('b'))] })],
    ['a greater-than sign without space stays text', '>a', doc(p(t('>a')))],
    ['an indented line after an item is that item\'s next line, less the marker\'s width', '- 父项\n  - 子项\n    更深\n- 下一项', doc({
      type: 'bulletList', content: [item(t('父项'), br, t('- 子项'), br, t('  更深')), item(t('下一项'))],
    })],
    ['an ordered item\'s marker is as wide as its number', '9. a\n   b\n10. c\n    d', doc({
      type: 'orderedList', attrs: { start: 9 }, content: [item(t('a'), br, t('b')), item(t('c'), br, t('d'))],
    })],
    ['a blank line ends the item and the list', '- a\n\n  b', doc({ type: 'bulletList', content: [item(t('a'))] }, p(t('  b')))],
  ])('%s', (_, body, expected) => {
    expect(markdownToDoc(body)).toEqual(expected);
  });
});

describe('inline marks', () => {
  it.each<[string, string, DocNode[]]>([
    ['bold, plain and code', '**a** and `b`', [t('a', 'bold'), t(' and '), t('b', 'code')]],
    ['italic then the rest', '*a*b*', [t('a', 'italic'), t('b*')]],
    ['strike', '~~去掉~~了', [t('去掉', 'strike'), t('了')]],
    ['marks right next to Chinese text', '中文**加粗**中文', [t('中文'), t('加粗', 'bold'), t('中文')]],
    ['italic right after Chinese text', '今天*很*好', [t('今天'), t('很', 'italic'), t('好')]],
    ['marks nest inside code', '`**a**`', [t('a', 'code', 'bold')]],
    ['bold inside a link label', '[**a**](https://x.cn)', [linked('a', 'https://x.cn', 'bold')]],
    ['an object link', '见 [周报](tolvik://task/itm_1)', [t('见 '), linked('周报', 'tolvik://task/itm_1')]],
    ['a link address with white space is no link', '[a](b c)', [t('[a](b c)')]],
    ['marks nest inside bold', '**x ~~y~~ z**', [t('x ', 'bold'), t('y', 'bold', 'strike'), t(' z', 'bold')]],
    ['the leftmost closing marker ends the mark', '**a **b** c**', [t('a ', 'bold'), t('b'), t(' c', 'bold')]],
    ['empty markers stay text', '**** ``', [t('**** ``')]],
    ['an unclosed marker stays text', '**open', [t('**open')]],
  ])('%s', (_, text, expected) => {
    expect(parseInline(text).map(normalise)).toEqual(expected.map(normalise));
  });
});

describe('docToMarkdown writes each block', () => {
  it.each<[string, DocNode, string]>([
    ['empty document', doc(p()), ''],
    ['trailing empty blocks are dropped', doc(p(t('a')), p(), p()), 'a'],
    ['an empty block in the middle leaves a blank line', doc(p(t('a')), p(), p(t('b'))), 'a\n\n\n\nb'],
    ['heading without level', doc({ type: 'heading', content: [t('x')] }), '# x'],
    ['ordered list numbers from its start', doc({
      type: 'orderedList', attrs: { start: 3 }, content: [item(t('a')), item(t('b'))],
    }), '3. a\n4. b'],
    ['ordered list without start', doc({ type: 'orderedList', content: [item(t('a'))] }), '1. a'],
    ['a hard break in an item indents the next line by the marker\'s width', doc(
      { type: 'bulletList', content: [item(t('a'), br, t('b'))] },
      { type: 'orderedList', attrs: { start: 10 }, content: [item(t('c'), br, t('d'))] },
    ), '- a\n  b\n\n10. c\n    d'],
    ['a link keeps only addresses its reader can hold', doc(p(linked('维基', 'https://en.wikipedia.org/wiki/Mercury_(planet)'), linked('报告', 'https://example.com/my report.pdf'))),
      '[维基](https://en.wikipedia.org/wiki/Mercury_%28planet%29)[报告](https://example.com/my%20report.pdf)'],
    ['a list item of two blocks joined by a space', doc({
      type: 'bulletList', content: [{ type: 'listItem', content: [p(t('a')), p(t('b'))] }],
    }), '- a b'],
    ['code block with language', doc({ type: 'codeBlock', attrs: { language: 'sh' }, content: [t('ls\npwd')] }), '```sh\nls\npwd\n```'],
    ['a quote prefixes every line', doc({ type: 'blockquote', content: [p(t('a'), br, t('b')), p(t('c'))] }), '> a\n> b\n> \n> c'],
    ['bold and link: the label in double asterisks inside the brackets', doc(p(linked('a', 'https://x.cn', 'bold'))), '[**a**](https://x.cn)'],
    ['nested markers: bold innermost, then strike, then italic, then code', doc(p(t('x', 'italic', 'code', 'strike', 'bold'))), '`*~~**x**~~*`'],
    ['marks the subset does not know are not written', doc(p(t('u', 'underline'))), 'u'],
    ['unknown blocks write their inline text', doc({ type: 'table', content: [t('x')] }), 'x'],
  ])('%s', (_, input, expected) => {
    expect(docToMarkdown(input)).toBe(expected);
  });
});

describe('round trip', () => {
  it.each([
    '# Title\n\ntext\nmore',
    '> a\n> \n> b',
    '中文**加粗**和*斜体*、~~删除~~、`代码`，[链接](https://example.cn) 与 [**任务**](tolvik://task/itm_0193)',
    '```js\nconst a = 1;\n\nconst b = 2;\n```',
    '- a\n- b\n\n1. c\n2. d\n\n---',
    '- 父项\n  - 子项\n  - 子项二\n- 另一项\n\n段落',
    '- a\n      deeply indented\n\n9. x\n   y\n10. z\n    w',
    '> - a\n>   b',
  ])('keeps %j as it is', (body) => {
    expect(docToMarkdown(markdownToDoc(body))).toBe(body);
  });

  it.each<[string, string, string]>([
    ['numbers after the first are renumbered', '1. a\n3. b', '1. a\n2. b'],
    ['a star bullet is written as a hyphen', '* a', '- a'],
    ['blank lines between blocks become one', 'a\n\n\n\nb', 'a\n\nb'],
    ['a line indented less than its marker is indented as wide', '1. a\n b', '1. a\n   b'],
    ['a tab before an item\'s line becomes spaces', '- a\n\tb', '- a\n  b'],
  ])('outside the subset: %s', (_, body, written) => {
    expect(docToMarkdown(markdownToDoc(body))).toBe(written);
  });

  // A small seeded generator of bodies written the way docToMarkdown writes
  // them: every one must read back into a document that writes the same text.
  function bodies(seed: number, count: number): string[] {
    let state = seed >>> 0;
    const next = () => {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      return state / 2 ** 32;
    };
    const pick = <T,>(xs: readonly T[]): T => xs[Math.floor(next() * xs.length)]!;
    const words = ['今天', '会议', 'note', 'a b', '数据 2026', '——', 'x', '周报。'];
    const plain = () => pick(words);
    const marked = (depth: number): string => {
      const inner = () => (depth > 1 || next() < 0.5 ? plain() : marked(depth + 1));
      switch (Math.floor(next() * 7)) {
        case 0:
          return `**${plain()}**`;
        case 1:
          return `~~${plain()}~~`;
        case 2:
          return `*${plain()}*`;
        case 3:
          return `\`${plain()}\``;
        case 4:
          if (depth > 0) return plain();
          return `[${marked(1)}](${pick(['https://example.cn/a', 'tolvik://note/itm_9', 'mailto:a@b.cn'])})`;
        case 5:
          return `\`**${plain()}**\``;
        default:
          return inner();
      }
    };
    const inline = (): string => {
      const parts: string[] = [];
      const n = 1 + Math.floor(next() * 4);
      for (let i = 0; i < n; i++) parts.push(next() < 0.5 ? plain() : marked(0));
      return parts.join(pick(['', ' ', '，']));
    };
    // An item's text, now and then with more lines indented under its marker.
    const itemLines = (indent: number): string =>
      [inline(), ...(next() < 0.3 ? [`${' '.repeat(indent)}${inline()}`] : [])].join('\n');
    const block = (inQuote: boolean): string => {
      switch (Math.floor(next() * (inQuote ? 6 : 8))) {
        case 0:
          return `${'#'.repeat(1 + Math.floor(next() * 3))} ${inline()}`;
        case 1:
          return '---';
        case 2:
          return Array.from({ length: 1 + Math.floor(next() * 3) }, () => `- ${itemLines(2)}`).join('\n');
        case 3: {
          const start = Math.floor(next() * 12);
          return Array.from({ length: 1 + Math.floor(next() * 3) }, (_, i) => `${start + i}. ${itemLines(`${start + i}. `.length)}`).join('\n');
        }
        case 4:
        case 5:
          return Array.from({ length: 1 + Math.floor(next() * 3) }, inline).join('\n');
        case 6:
          return `\`\`\`${pick(['', 'ts', 'sh'])}\n${Array.from({ length: 1 + Math.floor(next() * 3) }, () => pick(['let a = 1;', '', '# 不是标题', '- 不是列表'])).join('\n')}\n\`\`\``;
        default: {
          const inner = Array.from({ length: 1 + Math.floor(next() * 2) }, () => block(true)).join('\n\n');
          return inner
            .split('\n')
            .map((line) => `> ${line}`)
            .join('\n');
        }
      }
    };
    return Array.from({ length: count }, () =>
      Array.from({ length: 1 + Math.floor(next() * 5) }, () => block(false)).join('\n\n'),
    );
  }

  it('holds for generated bodies of the subset', () => {
    for (const body of bodies(20260801, 500)) {
      expect(docToMarkdown(markdownToDoc(body)), body).toBe(body);
    }
  });
});
