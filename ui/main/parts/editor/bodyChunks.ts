// A very large body is edited in pieces: the browser lays out and types into
// a few thousand lines quickly, but not into a megabyte at once. The body is
// cut only where the body reader would read the two sides the same way
// apart as together, so the pieces, each read and written on its own and
// joined again with the text that stood between them, give back the body.

import { codeFence } from './bodyMarkdown';

/** Bodies above either size are edited in pieces. */
export const largeBodyChars = 100_000;
export const largeBodyLines = 2_000;
/** A piece holds about this many lines: few enough for the editor to keep up with typing. */
export const chunkLines = 100;

export interface BodyChunk {
  text: string;
  /** What follows the piece in the body: blank lines, one line break, or nothing after the last. */
  after: string;
}

export function isLargeBody(body: string): boolean {
  if (body.length > largeBodyChars) return true;
  let lines = 1;
  for (let i = body.indexOf('\n'); i >= 0; i = body.indexOf('\n', i + 1)) {
    if (++lines > largeBodyLines) return true;
  }
  return false;
}

const isBlank = (line: string) => line.trim() === '';

/** A line that only ever continues or starts a paragraph, at the top level. */
function plainLine(line: string): boolean {
  return (
    !isBlank(line) &&
    !/^\s/.test(line) &&
    !line.startsWith(codeFence) &&
    !/^#{1,3}\s/.test(line) &&
    !/^(?:-{3,}|\*{3,})$/.test(line.trim()) &&
    !line.startsWith('> ') &&
    !/^[-*]\s/.test(line) &&
    !/^\d+\.\s/.test(line)
  );
}

/**
 * Cuts a body into pieces of about `chunkLines` lines. A cut falls on a run
 * of blank lines outside a code block (between blocks), or between two
 * plain lines of a paragraph (the paragraph then reads as two, with the same
 * text). Never inside a code block, a quote or a list.
 */
export function splitBody(body: string, size = chunkLines): BodyChunk[] {
  const lines = body.split('\n');
  const chunks: BodyChunk[] = [];
  let start = 0;
  let inFence = false;
  let i = 0;
  while (i < lines.length) {
    const line = lines[i]!;
    if (line.startsWith(codeFence)) inFence = !inFence;
    const long = i + 1 - start >= size;
    if (long && !inFence) {
      // Between blocks: the blank lines after this one go between the pieces.
      if (isBlank(lines[i + 1] ?? 'x')) {
        let j = i + 1;
        while (j < lines.length && isBlank(lines[j]!)) j++;
        if (j < lines.length) {
          chunks.push({ text: lines.slice(start, i + 1).join('\n'), after: `\n${lines.slice(i + 1, j).join('\n')}\n` });
          start = j;
          i = j;
          continue;
        }
      } else if (plainLine(line) && plainLine(lines[i + 1] ?? '')) {
        chunks.push({ text: lines.slice(start, i + 1).join('\n'), after: '\n' });
        start = i + 1;
      }
    }
    i++;
  }
  chunks.push({ text: lines.slice(start).join('\n'), after: '' });
  return chunks;
}

/** The body again, from its pieces as they are now. */
export function joinBody(chunks: readonly BodyChunk[]): string {
  return chunks.map((c) => c.text + c.after).join('');
}
