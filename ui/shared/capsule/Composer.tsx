// The composer: quotes, attachments, the text field and its controls.
// Everything it shows comes from the session; everything it changes goes
// back as session events.

import { useEffect, useLayoutEffect, useRef, type ChangeEvent } from 'react';
import { maxAttachments } from '../captureSession/acceptCaptureFiles';
import type { CaptureAttachment, SessionEvent, SessionState } from '../captureSession/types';
import { AttachmentTray } from './AttachmentTray';
import { AttachTools } from './AttachTools';
import { QuoteTray } from './QuoteTray';
import { isSendShortcut } from './sendShortcut';

export interface ComposerProps {
  session: SessionState;
  onEvent: (event: SessionEvent) => void;
  /** A proposal is shown: sending corrects it. */
  correcting: boolean;
  placeholder?: string;
  quotes: string[];
  onRemoveQuote: (index: number) => void;
  onSend: () => void;
  onToggleVoice: () => void;
  onScreenshot: () => void;
  /** The native picker; without it "添加附件" opens the hidden input. */
  onPickFiles?: () => void;
  onAddFiles: (files: File[]) => void;
  onOpenAttachment?: (attachment: CaptureAttachment) => void;
}

function TextField(props: {
  session: SessionState;
  placeholder: string;
  onEvent: (event: SessionEvent) => void;
  onSend: () => void;
}) {
  const { session, onEvent } = props;
  const field = useRef<HTMLTextAreaElement>(null);
  const mountedWithSelectAll = useRef(session.selectAllOnOpen);

  useEffect(() => {
    const element = field.current;
    if (!element) return;
    element.focus();
    if (mountedWithSelectAll.current) element.select();
  }, []);

  // Grows with its content and keeps the caret where the state puts it.
  useLayoutEffect(() => {
    const element = field.current;
    if (!element) return;
    element.style.height = 'auto';
    element.style.height = `${element.scrollHeight}px`;
    if (session.selectAllOnOpen) return;
    const at = session.caret === null ? element.value.length : Math.min(session.caret, element.value.length);
    if (element.selectionStart !== at || element.selectionEnd !== at) {
      if (element.selectionStart !== element.selectionEnd) return;
      element.setSelectionRange(at, at);
    }
  }, [session.draftText, session.caret, session.selectAllOnOpen]);

  const onChange = (event: ChangeEvent<HTMLTextAreaElement>) =>
    onEvent({ type: 'draftTextChanged', text: event.target.value, caret: event.target.selectionStart });

  const before = session.caret === null ? session.draftText : session.draftText.slice(0, session.caret);

  return (
    <div className="composer-field">
      <textarea
        ref={field}
        className={session.isListening ? 'composer-text composer-text-hushed' : 'composer-text'}
        rows={1}
        value={session.draftText}
        placeholder={props.placeholder}
        onChange={onChange}
        onSelect={(event) => {
          const { selectionStart, selectionEnd } = event.currentTarget;
          if (selectionStart === selectionEnd && selectionStart !== (session.caret ?? session.draftText.length)) {
            onEvent({ type: 'caretMoved', caret: selectionStart });
          }
        }}
        onKeyDown={(event) => {
          if (isSendShortcut(event)) {
            event.preventDefault();
            props.onSend();
          }
        }}
      />
      {session.isListening && session.partial !== '' ? (
        <div className="composer-ghost" aria-live="polite">
          <span className="composer-ghost-before">{before}</span>
          <span className="composer-ghost-partial">{session.partial}</span>
        </div>
      ) : null}
    </div>
  );
}

export function Composer(props: ComposerProps) {
  const { session, onEvent, correcting } = props;
  const full = session.attachments.length >= maxAttachments;
  const blank = session.draftText.trim() === '';
  const canSend = correcting ? !blank : !blank || session.attachments.length > 0;
  const placeholder = props.placeholder ?? (correcting ? '继续说可以改' : '想到什么就写，或按 Super+2 说');
  const refused = session.rejectedSubmissionCount > 0;

  return (
    <div className="composer">
      <QuoteTray quotes={props.quotes} onRemove={props.onRemoveQuote} />
      <AttachmentTray
        attachments={session.attachments}
        onOpen={props.onOpenAttachment}
        onRemove={(id) => onEvent({ type: 'attachmentRemoved', id })}
      />
      {/* Built anew on every refusal, so the shake plays again. */}
      <div key={session.rejectedSubmissionCount} className={refused ? 'composer-slot composer-slot-refused' : 'composer-slot'}>
        {session.isListening ? (
          <button type="button" className="composer-mic" aria-label="停止听写" aria-pressed="true" onClick={props.onToggleVoice}>
            ●
          </button>
        ) : null}
        <TextField session={session} placeholder={placeholder} onEvent={onEvent} onSend={props.onSend} />
      </div>
      <div className="composer-controls">
        <button
          type="button"
          className="composer-auto"
          title="没有不确定的地方就直接创建"
          aria-pressed={session.auto}
          onClick={() => onEvent({ type: 'autoToggled' })}
        >
          Auto
        </button>
        <span className="composer-spacer" />
        <AttachTools full={full} onScreenshot={props.onScreenshot} onPickFiles={props.onPickFiles} onAddFiles={props.onAddFiles} />
        <button
          type="button"
          className="composer-send"
          aria-label={correcting ? '改这条' : '提交'}
          disabled={!canSend}
          onClick={props.onSend}
        >
          ↑
        </button>
      </div>
    </div>
  );
}
