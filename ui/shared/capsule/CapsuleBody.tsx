// A capsule session shown in the capsule: the pill while analysing, after
// creating or when reviewing on the pill; otherwise the summary, the
// composer and the review panel.

import { useEffect, type ReactNode } from 'react';
import type { CaptureSession } from '../captureSession/captureSession';
import { currentCards } from '../captureSession/proposal';
import type { CaptureAttachment, SessionState } from '../captureSession/types';
import { AttachmentThumbs } from './AttachmentTray';
import { Capsule } from './Capsule';
import { Composer } from './Composer';
import { ReviewPanel } from './ReviewPanel';
import { StatusPill } from './StatusPill';

export const failedDefaultText = '暂时连不上，稍后重试';

export interface CapsuleBodyProps {
  capture: CaptureSession;
  quotes: string[];
  onRemoveQuote: (index: number) => void;
  /** The composer's send; the layout decides where a draft goes. */
  onSend: () => void;
  onScreenshot: () => void;
  onPickFiles?: () => void;
  onOpenAttachment?: (attachment: CaptureAttachment) => void;
  placeholder?: string;
  aside?: ReactNode;
}

function createdLabel(session: SessionState): string {
  const receipt = session.receipt;
  if (!receipt) return '已创建';
  return receipt.count > 1 ? `已创建 ${receipt.count} 条` : `已创建${receipt.label}`;
}

function pendingLabel(session: SessionState): string {
  const count = session.proposal ? currentCards(session.proposal).length : 0;
  return count > 1 ? `${count} 条待确认` : '1 条待确认';
}

export function CapsuleBody(props: CapsuleBodyProps) {
  const { capture } = props;
  const { session, onEvent } = capture;
  const { phase } = session;
  const reviewing = phase === 'review' || phase === 'confirming';
  const pill = phase === 'analyzing' || phase === 'created' || (reviewing && session.surface === 'pill');
  const proposalShown = reviewing && session.proposal !== null;

  // Escape stops dictation first, then folds the capsule away.
  const { sessionRef, toggleVoice, dispatch } = capture;
  useEffect(() => {
    if (phase === 'hidden') return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      if (sessionRef.current.isListening) toggleVoice();
      else dispatch({ type: 'collapsed' });
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [phase, sessionRef, toggleVoice, dispatch]);

  if (phase === 'hidden') return null;

  const pillView = () => {
    if (phase === 'analyzing') return <StatusPill kind="analyzing" label="正在分析…" />;
    if (phase === 'created') {
      return (
        <StatusPill
          kind="created"
          label={createdLabel(session)}
          action={session.receipt?.count === 1 ? { label: '撤销', onClick: () => void capture.undo() } : undefined}
          onDismiss={() => onEvent({ type: 'createdDismissed' })}
        />
      );
    }
    return <StatusPill kind="pending" label={pendingLabel(session)} onOpen={() => onEvent({ type: 'pillOpened' })} />;
  };

  const summary =
    proposalShown || phase === 'failed' ? (
      <div className="capsule-summary">
        {session.utterance !== '' ? <p className="capsule-utterance">「{session.utterance}」</p> : null}
        <AttachmentThumbs attachments={session.utteranceAttachments} compact />
      </div>
    ) : null;

  const showComposer = phase === 'composing' || phase === 'failed' || (reviewing && session.surface === 'panel');
  const composer = showComposer ? (
    <Composer
      session={session}
      onEvent={onEvent}
      correcting={proposalShown}
      placeholder={props.placeholder}
      quotes={props.quotes}
      onRemoveQuote={props.onRemoveQuote}
      onSend={props.onSend}
      onToggleVoice={capture.toggleVoice}
      onScreenshot={props.onScreenshot}
      onPickFiles={props.onPickFiles}
      onAddFiles={capture.addFiles}
      onOpenAttachment={props.onOpenAttachment}
    />
  ) : null;

  return (
    <Capsule
      label="捕获"
      pill={pill}
      summary={summary}
      composer={composer}
      aside={props.aside}
      onDragOver={(event) => {
        event.preventDefault();
        if (!session.isDraggingOver) onEvent({ type: 'dragOverChanged', isOver: true });
      }}
      onDragLeave={(event) => {
        if (event.currentTarget.contains(event.relatedTarget as Node | null)) return;
        onEvent({ type: 'dragOverChanged', isOver: false });
      }}
      onDrop={(event) => {
        event.preventDefault();
        onEvent({ type: 'dragOverChanged', isOver: false });
        const files = Array.from(event.dataTransfer.files);
        if (files.length > 0) capture.addFiles(files);
      }}
      onPaste={(event) => {
        const files = Array.from(event.clipboardData.files);
        if (files.length === 0) return;
        event.preventDefault();
        capture.addFiles(files);
      }}
    >
      {pill ? pillView() : null}
      {phase === 'failed' ? (
        <div className="capsule-failed" role="alert">
          <span>{session.error ?? failedDefaultText}</span>
          <button type="button" className="capsule-retry" onClick={capture.submit}>
            重试
          </button>
        </div>
      ) : null}
      {proposalShown && !pill ? <ReviewPanel session={session} onEvent={onEvent} /> : null}
      {session.error !== null && phase !== 'failed' && !pill ? (
        <p className="capsule-error" role="alert">
          {session.error}
        </p>
      ) : null}
      {session.isDraggingOver ? <div className="capsule-drop-hint">松手加入这次捕获</div> : null}
    </Capsule>
  );
}
