// A captured result pinned to the lab's desk as a sticky note.

import { useEffect, useRef, useState } from 'react';
import type { CaptureResult, SessionEvent, Sticky } from '../../shared/captureSession/types';

export const stickyWidth = 240;
export const stickyHeight = 150;

export function DeskSticky({ result, sticky, onEvent }: { result: CaptureResult; sticky: Sticky; onEvent: (event: SessionEvent) => void }) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(result.title);
  const input = useRef<HTMLInputElement>(null);
  const done = result.kind === 'task' && result.completed;

  useEffect(() => {
    if (!editing) return;
    input.current?.focus();
    input.current?.select();
  }, [editing]);

  const save = () => {
    const title = draft.trim();
    if (title !== '') onEvent({ type: 'resultEdited', title, body: result.body });
    setEditing(false);
  };

  const classes = ['desk-sticky', done ? 'desk-sticky-done' : '', sticky.collapsed ? 'desk-sticky-collapsed' : ''].filter(Boolean).join(' ');
  return (
    <article
      className={classes}
      aria-label={`桌面便签：${result.title}`}
      data-done={done ? 'true' : undefined}
      data-collapsed={sticky.collapsed ? 'true' : undefined}
      style={{ left: sticky.at.x, top: sticky.at.y, width: stickyWidth }}
    >
      <header className="desk-sticky-head">
        {result.kind === 'task' && (
          <input
            type="checkbox"
            checked={result.completed}
            aria-label={`完成「${result.title}」`}
            onChange={() => onEvent({ type: 'stickyCompletionToggled' })}
          />
        )}
        {editing ? (
          <input
            ref={input}
            aria-label="便签标题"
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                save();
              } else if (event.key === 'Escape') {
                event.preventDefault();
                setEditing(false);
              }
            }}
            onBlur={() => setEditing(false)}
          />
        ) : (
          <span
            className="desk-sticky-title"
            onDoubleClick={() => {
              setDraft(result.title);
              setEditing(true);
            }}
          >
            {result.title}
          </span>
        )}
      </header>
      {!sticky.collapsed && (
        <>
          {result.body !== '' && result.body !== result.title && <p className="desk-sticky-body">{result.body}</p>}
          {result.attachments.length > 0 && <p className="desk-sticky-meta">{result.attachments.length} 个附件</p>}
        </>
      )}
      <footer className="desk-sticky-foot">
        <button type="button" onClick={() => onEvent({ type: 'stickyCollapseToggled' })}>
          {sticky.collapsed ? '展开' : '收起'}
        </button>
        <button type="button" onClick={() => onEvent({ type: 'stickyUnpinned' })}>
          取消固定
        </button>
      </footer>
    </article>
  );
}
