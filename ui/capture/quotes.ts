// Quotes from other applications' selections: kept untrimmed, in order,
// each text once, never a blank one.

export function withQuote(quotes: string[], text: string): string[] {
  if (text.trim() === '' || quotes.includes(text)) return quotes;
  return [...quotes, text];
}
