// A record's body is Markdown text; the editor works on a document tree. These
// two functions are the only road between them, over a small, exact subset of
// Markdown: headings 1-3, code fences, rules, quotes, bullet and numbered
// lists, paragraphs with hard breaks, and the inline marks bold, italic,
// strike, code and link. Neither function touches the editor itself, so the
// document is plain JSON in the editor's own node and mark names.

export type MarkName = 'bold' | 'italic' | 'strike' | 'code' | 'link';

export interface DocMark {
  type: string;
  attrs?: Record<string, unknown>;
}

export interface DocNode {
  type: string;
  attrs?: Record<string, unknown>;
  content?: DocNode[];
  text?: string;
  marks?: DocMark[];
}

export const codeFence = '```';

// ---------------------------------------------------------------- reading

const headingLine = /^(#{1,3})\s(.*)$/;
const ruleLine = /^(?:-{3,}|\*{3,})$/;
const bulletLine = /^[-*]\s(.*)$/;
const orderedLine = /^(\d+)\.\s(.*)$/;
const quotePrefix = '> ';

const isBlank = (line: string) => line.trim() === '';

/** Whether a line opens a block of its own (everything but a paragraph). */
function opensBlock(line: string): boolean {
  return (
    line.startsWith(codeFence) ||
    headingLine.test(line) ||
    ruleLine.test(line.trim()) ||
    line.startsWith(quotePrefix) ||
    bulletLine.test(line) ||
    orderedLine.test(line)
  );
}

function paragraphOf(inline: DocNode[]): DocNode {
  return inline.length > 0 ? { type: 'paragraph', content: inline } : { type: 'paragraph' };
}

/**
 * A list item: its marker line, then each indented line after it, joined by
 * hard breaks. An indented line loses as much of its indent as the marker is
 * wide and keeps the rest, so "- a" over "  - b" is one item whose second line
 * reads "- b", written back as it was.
 */
function listItem(lines: readonly string[], first: number, text: string, markerWidth: number): { item: DocNode; next: number } {
  const inline = parseInline(text);
  let i = first + 1;
  while (i < lines.length && /^\s/.test(lines[i]!) && !isBlank(lines[i]!)) {
    inline.push({ type: 'hardBreak' }, ...parseInline(withoutIndent(lines[i]!, markerWidth)));
    i++;
  }
  return { item: { type: 'listItem', content: [paragraphOf(inline)] }, next: i };
}

/** A line without up to `width` leading spaces; a leading tab counts as the whole width. */
function withoutIndent(line: string, width: number): string {
  if (line.startsWith('\t')) return line.slice(1);
  let cut = 0;
  while (cut < width && line[cut] === ' ') cut++;
  return line.slice(cut);
}

function readBlocks(lines: readonly string[]): DocNode[] {
  const blocks: DocNode[] = [];
  let i = 0;
  while (i < lines.length) {
    const line = lines[i]!;
    if (isBlank(line)) {
      i++;
      continue;
    }

    if (line.startsWith(codeFence)) {
      const language = line.slice(codeFence.length).trim();
      const text: string[] = [];
      i++;
      while (i < lines.length && !lines[i]!.startsWith(codeFence)) text.push(lines[i++]!);
      if (i < lines.length) i++; // the closing fence
      const joined = text.join('\n');
      const block: DocNode = { type: 'codeBlock', attrs: { language: language === '' ? null : language } };
      if (joined !== '') block.content = [{ type: 'text', text: joined }];
      blocks.push(block);
      continue;
    }

    const heading = headingLine.exec(line);
    if (heading) {
      const inline = parseInline(heading[2]!);
      const block: DocNode = { type: 'heading', attrs: { level: heading[1]!.length } };
      if (inline.length > 0) block.content = inline;
      blocks.push(block);
      i++;
      continue;
    }

    if (ruleLine.test(line.trim())) {
      blocks.push({ type: 'horizontalRule' });
      i++;
      continue;
    }

    if (line.startsWith(quotePrefix)) {
      const inner: string[] = [];
      while (i < lines.length && lines[i]!.startsWith(quotePrefix)) inner.push(lines[i++]!.slice(quotePrefix.length));
      const content = readBlocks(inner);
      // A quote holds at least one block, as the editor's schema wants.
      blocks.push({ type: 'blockquote', content: content.length > 0 ? content : [{ type: 'paragraph' }] });
      continue;
    }

    if (bulletLine.test(line)) {
      const items: DocNode[] = [];
      let match: RegExpExecArray | null;
      while (i < lines.length && (match = bulletLine.exec(lines[i]!))) {
        const read = listItem(lines, i, match[1]!, match[0].length - match[1]!.length);
        items.push(read.item);
        i = read.next;
      }
      blocks.push({ type: 'bulletList', content: items });
      continue;
    }

    const first = orderedLine.exec(line);
    if (first) {
      const items: DocNode[] = [];
      let match: RegExpExecArray | null;
      while (i < lines.length && (match = orderedLine.exec(lines[i]!))) {
        const read = listItem(lines, i, match[2]!, match[0].length - match[2]!.length);
        items.push(read.item);
        i = read.next;
      }
      blocks.push({ type: 'orderedList', attrs: { start: Number.parseInt(first[1]!, 10) }, content: items });
      continue;
    }

    const inline: DocNode[] = [];
    let firstLine = true;
    while (i < lines.length && !isBlank(lines[i]!) && (firstLine || !opensBlock(lines[i]!))) {
      if (!firstLine) inline.push({ type: 'hardBreak' });
      inline.push(...parseInline(lines[i]!));
      firstLine = false;
      i++;
    }
    blocks.push(paragraphOf(inline));
  }
  return blocks;
}

interface InlinePattern {
  mark: MarkName;
  pattern: RegExp;
  /** The matched text's inner part and the mark it gets. */
  read(match: RegExpExecArray): { inner: string; mark: DocMark };
}

// Tried in this order; the first that matches anywhere splits the text.
const inlinePatterns: readonly InlinePattern[] = [
  { mark: 'code', pattern: /`([^`]+)`/, read: (m) => ({ inner: m[1]!, mark: { type: 'code' } }) },
  {
    mark: 'link',
    pattern: /\[([^\]]+)\]\(([^)\s]+)\)/,
    read: (m) => ({ inner: m[1]!, mark: { type: 'link', attrs: { href: m[2]! } } }),
  },
  { mark: 'bold', pattern: /\*\*([^*]+)\*\*/, read: (m) => ({ inner: m[1]!, mark: { type: 'bold' } }) },
  { mark: 'strike', pattern: /~~([^~]+)~~/, read: (m) => ({ inner: m[1]!, mark: { type: 'strike' } }) },
  { mark: 'italic', pattern: /(?<!\*)\*([^*]+)\*(?!\*)/, read: (m) => ({ inner: m[1]!, mark: { type: 'italic' } }) },
];

/** Reads one line of inline Markdown into text nodes; marks nest, never a mark inside itself. */
export function parseInline(text: string, open: readonly DocMark[] = []): DocNode[] {
  if (text === '') return [];
  for (const { mark, pattern, read } of inlinePatterns) {
    if (open.some((m) => m.type === mark)) continue;
    const match = pattern.exec(text);
    if (!match) continue;
    const { inner, mark: added } = read(match);
    return [
      ...parseInline(text.slice(0, match.index), open),
      ...parseInline(inner, [...open, added]),
      ...parseInline(text.slice(match.index + match[0].length), open),
    ];
  }
  const node: DocNode = { type: 'text', text };
  if (open.length > 0) node.marks = open.map((m) => ({ ...m }));
  return [node];
}

/** The editor document of a body. An empty body is one empty paragraph. */
export function markdownToDoc(text: string): DocNode {
  const blocks = readBlocks(text.split('\n'));
  return { type: 'doc', content: blocks.length > 0 ? blocks : [{ type: 'paragraph' }] };
}

// ---------------------------------------------------------------- writing

const utf8 = new TextEncoder();

/**
 * An address as the body can hold it: a Markdown link ends at the first
 * white space or ")", so those characters (and "(" with them) are written
 * as percent escapes, which every browser and opener reads as the same
 * address. Anything else is left as it was.
 */
export function linkSafeAddress(address: string): string {
  return address.replace(/[\s()]/gu, (c) =>
    Array.from(utf8.encode(c), (b) => `%${b.toString(16).toUpperCase().padStart(2, '0')}`).join(''),
  );
}

const hasMark = (node: DocNode, name: MarkName) => (node.marks ?? []).some((m) => m.type === name);

function writeInline(nodes: readonly DocNode[] | undefined): string {
  let out = '';
  for (const node of nodes ?? []) {
    if (node.type === 'hardBreak') {
      out += '\n';
      continue;
    }
    if (node.type !== 'text') continue;
    let written = node.text ?? '';
    if (hasMark(node, 'bold')) written = `**${written}**`;
    if (hasMark(node, 'strike')) written = `~~${written}~~`;
    if (hasMark(node, 'italic')) written = `*${written}*`;
    if (hasMark(node, 'code')) written = `\`${written}\``;
    const link = (node.marks ?? []).find((m) => m.type === 'link');
    if (link) written = `[${written}](${linkSafeAddress(String(link.attrs?.href ?? ''))})`;
    out += written;
  }
  return out;
}

/** The plain text of a node's children, as a code block holds it. */
function plainText(nodes: readonly DocNode[] | undefined): string {
  let out = '';
  for (const node of nodes ?? []) {
    if (node.type === 'text') out += node.text ?? '';
    else if (node.type === 'hardBreak') out += '\n';
    else out += plainText(node.content);
  }
  return out;
}

/** An item after its marker: each later line of it indented by the marker's width, so it reads back as the same item. */
function writeItem(marker: string, item: DocNode): string {
  const text = (item.content ?? []).map(writeBlock).join(' ');
  return marker + text.split('\n').join(`\n${' '.repeat(marker.length)}`);
}

function writeBlock(block: DocNode): string {
  switch (block.type) {
    case 'heading': {
      const level = Number(block.attrs?.level ?? 1) || 1;
      return `${'#'.repeat(level)} ${writeInline(block.content)}`;
    }
    case 'codeBlock': {
      const language = block.attrs?.language;
      const tag = typeof language === 'string' ? language : '';
      return `${codeFence}${tag}\n${plainText(block.content)}\n${codeFence}`;
    }
    case 'horizontalRule':
      return '---';
    case 'blockquote':
      return (block.content ?? [])
        .map(writeBlock)
        .join('\n\n')
        .split('\n')
        .map((line) => quotePrefix + line)
        .join('\n');
    case 'bulletList':
      return (block.content ?? []).map((item) => writeItem('- ', item)).join('\n');
    case 'orderedList': {
      const start = typeof block.attrs?.start === 'number' ? block.attrs.start : 1;
      return (block.content ?? []).map((item, n) => writeItem(`${start + n}. `, item)).join('\n');
    }
    default:
      return writeInline(block.content);
  }
}

/** The body Markdown of an editor document. */
export function docToMarkdown(doc: DocNode): string {
  const texts = (doc.content ?? []).map(writeBlock);
  while (texts.length > 0 && texts[texts.length - 1] === '') texts.pop();
  return texts.join('\n\n');
}
