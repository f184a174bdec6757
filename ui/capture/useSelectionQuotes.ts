// The quotes the selection brings: each text the core reads from the
// selection is quoted once, until the person removes it or a question takes it.

import { useCallback, useState } from 'react';
import { backendEventListener, selectionTextEvent } from '../shared/client';
import { withQuote } from './quotes';

export interface SelectionQuotes {
  quotes: string[];
  remove(index: number): void;
  clear(): void;
}

export function useSelectionQuotes(): SelectionQuotes {
  const [quotes, setQuotes] = useState<string[]>([]);

  backendEventListener(selectionTextEvent, (text) => {
    if (typeof text === 'string') setQuotes((current) => withQuote(current, text));
  });

  const remove = useCallback((index: number) => setQuotes((current) => current.filter((_, i) => i !== index)), []);
  const clear = useCallback(() => setQuotes([]), []);
  return { quotes, remove, clear };
}
