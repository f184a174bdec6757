// What the panel shows: the voice tray while dictating, the question card
// while the conversation asks, the conversation once it has turns, and
// otherwise the receipt stack around the capsule.

import { CapsuleBody } from './capsule/CapsuleBody';
import { Composer } from './capsule/Composer';
import { captureWindowCommands } from './captureWindowCommands';
import { ConversationView } from './conversation/ConversationView';
import type { DictationFlow } from './conversation/finishDictation';
import { QuestionCard } from './conversation/QuestionCard';
import { VoiceTray } from './conversation/VoiceTray';
import { toMainWindow } from './mainWindowTraces';
import type { ReceiptPlayer } from './receipts/receiptPlayer';
import { ReceiptStack } from './receipts/ReceiptStack';
import type { CaptureSession } from './session/captureSession';
import type { AttachmentSources } from './useAttachmentSources';
import type { CaptureConversation } from './useCaptureConversation';
import type { SelectionQuotes } from './useSelectionQuotes';

export interface CaptureLayoutProps {
  capture: CaptureSession;
  talk: CaptureConversation;
  player: ReceiptPlayer;
  dictation: DictationFlow;
  quotes: SelectionQuotes;
  sources: AttachmentSources;
  /** A staged scenario is in front of the conversation. */
  agentInFront: boolean;
  onSend(): void;
}

/** The composer in each layout, with the draft, its quotes and its attachment tools. */
function composerOf({ capture, dictation, quotes, sources, onSend }: Pick<CaptureLayoutProps, 'capture' | 'dictation' | 'quotes' | 'sources' | 'onSend'>) {
  return (placeholder?: string, correcting = false) => (
    <Composer
      session={capture.session}
      onEvent={capture.onEvent}
      correcting={correcting}
      placeholder={placeholder}
      quotes={quotes.quotes}
      onRemoveQuote={quotes.remove}
      onSend={onSend}
      onToggleVoice={dictation.toggle}
      onScreenshot={sources.screenshot}
      onPickFiles={sources.pick}
      onAddFiles={capture.addFiles}
      onOpenAttachment={sources.open}
    />
  );
}

export function CaptureLayout({ capture, talk, player, dictation, quotes, sources, agentInFront, onSend }: CaptureLayoutProps) {
  const { conversation } = talk;
  const composer = composerOf({ capture, dictation, quotes, sources, onSend });
  const { turns } = conversation.state;
  const askingTurn = turns.find((t) => t.status === 'asking');

  if (dictation.trayShown) {
    return (
      <VoiceTray
        quotes={quotes.quotes}
        attachments={capture.session.attachments}
        onRemoveQuote={quotes.remove}
        onRemoveAttachment={(id) => capture.dispatch({ type: 'attachmentRemoved', id })}
        onOpenAttachment={sources.open}
        onCancel={dictation.cancel}
        onFinish={dictation.finish}
        onScreenshot={sources.screenshot}
        onPickFiles={sources.pick}
        onAddFiles={capture.addFiles}
      />
    );
  }
  if (askingTurn && !agentInFront) {
    return (
      <QuestionCard
        turn={askingTurn}
        composer={composer('或者直接说点别的')}
        composerBlank={capture.session.draftText.trim() === ''}
        onAnswer={conversation.answerQuestion}
        onPage={conversation.pageQuestion}
        onStop={conversation.cancelQuestions}
      />
    );
  }
  if (!agentInFront && turns.length > 0) {
    return (
      <ConversationView
        state={conversation.state}
        composer={composer('可以接着问')}
        onDecide={talk.decide}
        onRetry={(turn) => conversation.retry(turn.id)}
        onNewConversation={talk.startNew}
        onPrev={conversation.goPrev}
        onNext={conversation.goNext}
        onObjectLink={(query) => toMainWindow({ kind: 'locate', query })}
        onOpenAttachment={sources.open}
        onHide={() => void captureWindowCommands.hide()}
      />
    );
  }
  return (
    <ReceiptStack
      player={player}
      composer={(placeholder) => composer(placeholder, true)}
      body={
        <CapsuleBody
          capture={capture}
          quotes={quotes.quotes}
          onRemoveQuote={quotes.remove}
          onSend={onSend}
          onScreenshot={sources.screenshot}
          onPickFiles={sources.pick}
          onOpenAttachment={sources.open}
        />
      }
    />
  );
}
