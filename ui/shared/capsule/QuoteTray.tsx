// The texts taken from other applications' selections, one chip each.

import { useState } from 'react';

const headLength = 14;

/** The first 14 characters, and "…" when there is more. */
export function quoteHead(text: string): string {
  const chars = Array.from(text);
  return chars.length > headLength ? `${chars.slice(0, headLength).join('')}…` : text;
}

function QuoteChip(props: { text: string; onRemove?: () => void }) {
  const [open, setOpen] = useState(false);
  const head = quoteHead(props.text);
  return (
    <div className="quote-chip">
      {open ? (
        <button type="button" className="quote-chip-full" aria-label="收起选中的文字" title="点击收起" onClick={() => setOpen(false)}>
          {props.text}
        </button>
      ) : (
        <button
          type="button"
          className="quote-chip-head"
          aria-label={`选中的文字，点击展开：${head}`}
          title="点击展开"
          onClick={() => setOpen(true)}
        >
          <span aria-hidden="true">❝</span> {head}
        </button>
      )}
      {props.onRemove ? (
        <button type="button" className="quote-chip-remove" aria-label="移除选中的文字" onClick={props.onRemove}>
          ×
        </button>
      ) : null}
    </div>
  );
}

/** Without `onRemove` the quotes are read-only. */
export function QuoteTray(props: { quotes: string[]; onRemove?: (index: number) => void }) {
  if (props.quotes.length === 0) return null;
  return (
    <div className="quote-tray">
      {props.quotes.map((text, index) => (
        <QuoteChip key={`${index}:${text}`} text={text} onRemove={props.onRemove ? () => props.onRemove?.(index) : undefined} />
      ))}
    </div>
  );
}
