// Outside text (what the person typed, quoted or attached) put into a
// Markdown reply so that it shows exactly as typed: every ASCII punctuation
// character is escaped, and line breaks become hard breaks, so nothing in it
// can open a link, a list, a heading or HTML.

const punctuation = /[!-/:-@[-`{-~]/g;

export function escapeMarkdown(text: string): string {
  return text.replace(punctuation, '\\$&').replace(/[ \t]*\r?\n\s*/g, '\\\n');
}
