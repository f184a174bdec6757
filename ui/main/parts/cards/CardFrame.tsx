// The frame every record card shares: one line while folded; opened, the
// title (renamed in place), the files, the body and the marks.

import { ChevronDown } from 'lucide-react';
import { useState, type MouseEvent, type ReactNode } from 'react';
import { InlineRenameField } from '../widgets/InlineRenameField';
import './cards.css';

export interface CardFrameProps {
  kindClass: 'task' | 'note' | 'event';
  title: string;
  /** The toggle's hidden text, folded and opened. */
  showText: string;
  hideText: string;
  leading: ReactNode;
  badges: ReactNode;
  openedBadges?: ReactNode;
  foldedTrailing?: ReactNode;
  openedTrailing?: ReactNode;
  /** Only shown opened. */
  attachments?: ReactNode;
  body?: ReactNode;
  marks?: ReactNode;
  closed: boolean;
  startOpen?: boolean;
  onRename: (title: string) => void;
}

// A click on one of these inside an opened card works the control; a click
// anywhere else folds the card.
const interactive =
  'button, a, input, textarea, select, [role="button"], [contenteditable]:not([contenteditable="false"])';

export function landsOnControl(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(interactive) !== null;
}

export function CardFrame(props: CardFrameProps) {
  const [opened, setOpened] = useState(props.startOpen ?? false);
  const [renaming, setRenaming] = useState(false);
  const className = `record-card ${props.kindClass}-card${props.closed ? ' closed' : ''}${opened ? ' opened' : ''}`;

  if (!opened) {
    // One line, without positioned boxes (a long list draws many): the title
    // is the toggle, and a click anywhere else on the line that is not on a
    // control opens the card too.
    const openOnPlainClick = (event: MouseEvent) => {
      if (!landsOnControl(event.target)) setOpened(true);
    };
    return (
      <div className={className} onClick={openOnPlainClick}>
        <span className="card-leading">{props.leading}</span>
        <span className={props.badges != null ? 'card-line with-badges' : 'card-line'}>
          <button
            type="button"
            className="card-toggle"
            aria-expanded={false}
            aria-label={props.showText}
            data-drag-through=""
            onClick={() => setOpened(true)}
          >
            <span className="card-title">{props.title}</span>
          </button>
          {props.badges != null && <span className="card-badges">{props.badges}</span>}
        </span>
        {props.foldedTrailing != null && <span className="card-trailing">{props.foldedTrailing}</span>}
      </div>
    );
  }

  const foldOnPlainClick = (event: MouseEvent) => {
    if (!landsOnControl(event.target)) setOpened(false);
  };

  return (
    <div className={className} onClick={foldOnPlainClick}>
      <button type="button" className="card-hide" aria-expanded={true} onClick={() => setOpened(false)}>
        <ChevronDown size={14} aria-hidden="true" />
        <span className="visually-hidden">{props.hideText}</span>
      </button>
      <div className="card-head">
        <span className="card-leading">{props.leading}</span>
        <div className="card-header">
          {renaming ? (
            <InlineRenameField
              initial={props.title}
              label={`重命名 ${props.title}`}
              onCommit={(text) => {
                setRenaming(false);
                if (text !== '') props.onRename(text);
              }}
              onCancel={() => setRenaming(false)}
            />
          ) : (
            <button type="button" className="card-title-button" onClick={() => setRenaming(true)}>
              {props.title}
            </button>
          )}
          <span className="card-badges">
            {props.badges}
            {props.openedBadges}
          </span>
        </div>
      </div>
      {props.attachments}
      {props.body}
      <hr className="card-divider" />
      <div className="card-footer">
        {props.marks ?? <span />}
        <span className="card-trailing">{props.openedTrailing}</span>
      </div>
    </div>
  );
}
