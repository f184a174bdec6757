import { describe, expect, it } from 'vitest';
import { docToMarkdown, markdownToDoc } from './bodyMarkdown';
import { isLargeBody, joinBody, splitBody } from './bodyChunks';

const lines = (n: number, make: (i: number) => string) => Array.from({ length: n }, (_, i) => make(i));

describe('a large body in pieces', () => {
  it.each([
    ['a paragraph of many lines', lines(50, (i) => `第 ${i} 行`).join('\n')],
    ['many paragraphs', lines(50, (i) => `段 ${i}`).join('\n\n')],
    ['blank lines with spaces between blocks', lines(20, (i) => `# 标题 ${i}\n正文\n  \n\n- a\n  b`).join('\n\n')],
    ['a long code block', `前言\n\n\`\`\`ts\n${lines(40, (i) => `let a${i} = ${i};\n`).join('\n')}\n\`\`\`\n\n后记`],
    ['an unclosed code block', `a\n\n\`\`\`\n${lines(40, (i) => `x${i}`).join('\n\n')}`],
    ['a long quote and a long list', `${lines(30, (i) => `> 引用 ${i}`).join('\n')}\n${lines(30, (i) => `- 项 ${i}\n  续 ${i}`).join('\n')}`],
    ['plain lines after a list', `- a\n${lines(30, (i) => `p${i}`).join('\n')}`],
  ])('%s joins back to itself, and each piece reads as the whole does', (_, body) => {
    const chunks = splitBody(body, 8);
    expect(joinBody(chunks)).toBe(body);
    // Pieces of the subset written back each on their own give the body the whole document writes.
    const whole = docToMarkdown(markdownToDoc(body));
    const pieces = chunks.map((c) => ({ ...c, text: docToMarkdown(markdownToDoc(c.text)) }));
    expect(markdownToDoc(joinBody(pieces))).toEqual(markdownToDoc(whole));
  });

  it('cuts a long paragraph and a code block only where allowed', () => {
    expect(splitBody(lines(25, (i) => `l${i}`).join('\n'), 10).map((c) => [c.text.split('\n').length, c.after])).toEqual([
      [10, '\n'],
      [10, '\n'],
      [5, ''],
    ]);
    const fenced = `\`\`\`\n${lines(30, (i) => `c${i}`).join('\n')}\n\`\`\``;
    expect(splitBody(fenced, 10)).toHaveLength(1);
  });

  it.each([
    ['', false],
    ['x'.repeat(100_001), true],
    [lines(2_001, () => 'a').join('\n'), true],
    [lines(2_000, () => 'a').join('\n'), false],
  ])('a body of %# is large: %s', (body, large) => {
    expect(isLargeBody(body)).toBe(large);
  });
});
