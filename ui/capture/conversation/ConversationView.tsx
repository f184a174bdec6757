// The conversation in the capsule: the shown turn's question, its reply or
// what it waits for, a pager over the turns, and the composer below.

import { useEffect, type ReactNode } from 'react';
import { AttachmentThumbs } from '../../shared/capsule/AttachmentTray';
import { Capsule } from '../../shared/capsule/Capsule';
import { QuoteTray } from '../../shared/capsule/QuoteTray';
import type { CaptureAttachment } from '../../shared/captureSession/types';
import { MarkdownReply } from './MarkdownReply';
import { ThinkingPill } from './ThinkingPill';
import type { ConversationState, Turn } from './types';
import { replyFailedText } from './useConversation';

export interface ConversationViewProps {
  state: ConversationState;
  composer: ReactNode;
  onDecide: (turn: Turn, decision: 'confirm' | 'cancel') => void;
  onRetry: (turn: Turn) => void;
  onNewConversation: () => void;
  onPrev: () => void;
  onNext: () => void;
  onObjectLink: (query: string) => void;
  onOpenAttachment?: (attachment: CaptureAttachment) => void;
  onHide: () => void;
}

const inTextField = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.isContentEditable);

function TurnBody(props: { turn: Turn } & Pick<ConversationViewProps, 'onDecide' | 'onRetry' | 'onObjectLink'>) {
  const { turn } = props;
  if (turn.status === 'cancelled') return null;
  if (turn.status === 'failed') {
    return (
      <div className="capsule-failed" role="alert">
        <span>{turn.error ?? replyFailedText}</span>
        <button type="button" className="capsule-retry" onClick={() => props.onRetry(turn)}>
          重试
        </button>
      </div>
    );
  }
  if (turn.status !== 'answered') return null;
  const stage = turn.stage;
  const count = stage?.kind === 'proposal' ? stage.items.length : 0;
  return (
    <>
      <div className="conversation-reply">
        <MarkdownReply text={turn.reply} onObjectLink={props.onObjectLink} />
      </div>
      {stage?.kind === 'proposal' && !turn.decision ? (
        <div className="conversation-decide">
          <button type="button" className="conversation-cancel" onClick={() => props.onDecide(turn, 'cancel')}>
            取消
          </button>
          <button type="button" className="conversation-confirm" onClick={() => props.onDecide(turn, 'confirm')}>
            确认 {count} 项
          </button>
        </div>
      ) : null}
      {stage?.kind === 'proposal' && turn.decision === 'confirm' ? <p className="conversation-decided">✓ 已创建 {count} 项</p> : null}
      {stage?.kind === 'proposal' && turn.decision === 'cancel' ? (
        <p className="conversation-decided">已取消，创建的内容已从库里撤掉</p>
      ) : null}
    </>
  );
}

export function ConversationView(props: ConversationViewProps) {
  const { turns, viewIndex } = props.state;
  const turn = turns[viewIndex] ?? turns.at(-1);

  // Escape puts the panel away and keeps everything; the arrows page the
  // turns unless the key belongs to a text field.
  const latest = { onHide: props.onHide, onPrev: props.onPrev, onNext: props.onNext };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        latest.onHide();
      } else if (event.key === 'ArrowLeft' && !inTextField(event.target)) {
        latest.onPrev();
      } else if (event.key === 'ArrowRight' && !inTextField(event.target)) {
        latest.onNext();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  });

  if (!turn) return null;
  if (turn.status === 'thinking') {
    return (
      <Capsule label="对话" pill>
        <ThinkingPill />
      </Capsule>
    );
  }

  const shown = turns.indexOf(turn) + 1;
  const summary = (
    <div className="capsule-summary conversation-summary">
      <div className="conversation-head">
        <p className="capsule-utterance">「{turn.utterance}」</p>
        <span className="composer-spacer" />
        {turns.length > 1 ? (
          <div className="conversation-pager">
            <button type="button" aria-label="上一轮" disabled={shown === 1} onClick={props.onPrev}>
              ‹
            </button>
            <span aria-live="polite">
              {shown} / {turns.length}
            </span>
            <button type="button" aria-label="下一轮" disabled={shown === turns.length} onClick={props.onNext}>
              ›
            </button>
          </div>
        ) : null}
        <button type="button" className="conversation-new" aria-label="新对话" title="新对话" onClick={props.onNewConversation}>
          ✎ 新对话
        </button>
      </div>
      <QuoteTray quotes={turn.quotes} />
      <AttachmentThumbs attachments={turn.attachments} compact onOpen={props.onOpenAttachment} />
    </div>
  );

  return (
    <Capsule label="对话" summary={summary} composer={props.composer}>
      <TurnBody turn={turn} onDecide={props.onDecide} onRetry={props.onRetry} onObjectLink={props.onObjectLink} />
    </Capsule>
  );
}
