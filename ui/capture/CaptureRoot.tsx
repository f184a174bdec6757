// The capture panel's page: one shell element around the capsule, kept the
// size of the panel window, listening to the core's capture events.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { backendEventListener, captureFilesEvent, captureShownEvent, selectionTextEvent, voiceToggleEvent } from '../shared/client';
import {
  insideDesktopShell,
  offerCoreFiles,
  openAttachment,
  wellFormedFiles,
  pickFiles,
  takeScreenshot,
  type SourceOutcome,
} from './attachments/attachmentSources';
import { CapsuleBody } from './capsule/CapsuleBody';
import { Composer } from './capsule/Composer';
import { captureWindowCommands } from './captureWindowCommands';
import { ConversationView } from './conversation/ConversationView';
import { finishDictation } from './conversation/finishDictation';
import { QuestionCard } from './conversation/QuestionCard';
import { isUndecidedProposal } from './conversation/stages';
import type { Stage, Turn } from './conversation/types';
import { useConversation } from './conversation/useConversation';
import { VoiceTray } from './conversation/VoiceTray';
import { emitAgentTrace, type AgentTrace } from '../shared/agentTracePayload';
import { usePanelSizeReporter } from './panelSizeReporter';
import { useReceiptPlayer } from './receipts/receiptPlayer';
import { ReceiptStack } from './receipts/ReceiptStack';
import { withQuote } from './quotes';
import type { CaptureSendRoutes } from './sendRoutes';
import { useCaptureSession, type CaptureSession } from './session/captureSession';
import type { CaptureAdapter, CaptureAttachment, CaptureSpeech } from './session/types';

/** The core reads the selection itself when it shows the panel. */
export const selectionGrabQuietMs = 1_200;

/**
 * The voice key of a page outside the desktop shell: Super held (the key
 * the desktop's own gesture uses), neither Control nor Alt, and the key in
 * the digit-2 position.
 */
export function browserVoiceShortcut(event: Pick<KeyboardEvent, 'metaKey' | 'ctrlKey' | 'altKey' | 'code'>): boolean {
  return event.metaKey && !event.ctrlKey && !event.altKey && event.code === 'Digit2';
}

// Payloads leave in the order they were made: a decision must never reach
// the main window before the proposal it decides, which still waits for the
// main window to come forward.
let traceQueue: Promise<void> = Promise.resolve();

function sendInTurn(work: () => Promise<void>): void {
  traceQueue = traceQueue.then(work, work);
}

/** Brings the main window forward, then tells it; failures are ignored. */
function toMainWindow(payload: AgentTrace): void {
  sendInTurn(async () => {
    await captureWindowCommands.focusMainWindow();
    await emitAgentTrace(payload);
  });
}

function tellMainWindow(payload: AgentTrace): void {
  sendInTurn(() => emitAgentTrace(payload));
}

export interface CaptureRootProps {
  adapter: CaptureAdapter;
  speech: CaptureSpeech;
  routes?: CaptureSendRoutes;
  /** What the core's voice gesture does; by default the session's dictation toggle. */
  onVoiceToggle?: (capture: CaptureSession) => void;
  /** The agent-lab controls in force ask for reduced motion. */
  reducedMotion?: boolean;
}

export function CaptureRoot(props: CaptureRootProps) {
  const capture = useCaptureSession({ adapter: props.adapter, speech: props.speech });
  const { dispatch, sessionRef } = capture;
  const [quotes, setQuotes] = useState<string[]>([]);
  const shownAt = useRef<number | null>(null);
  const shell = useRef<HTMLDivElement>(null);
  // A scenario staged after the last question puts the receipts in front of
  // the conversation; the next question the conversation takes brings it back.
  const [agentInFront, setAgentInFront] = useState(false);
  // Counts the core's shows, so the composer takes the focus after each one.
  const [shownCount, setShownCount] = useState(0);

  usePanelSizeReporter(shell, captureWindowCommands.resize);

  // A staged lab scenario opens the capsule with its sentence ready to send.
  const player = useReceiptPlayer({
    emitTrace: (trace) => void emitAgentTrace(trace),
    onStaged: (utterance) => {
      setAgentInFront(true);
      dispatch({ type: 'opened' });
      dispatch({ type: 'draftTextChanged', text: utterance, caret: utterance.length });
    },
  });
  const reducedMotion = props.reducedMotion || player.controls.reducedMotion;

  // A new proposal replaces an undecided one: the main window withdraws the
  // old one by itself, so its turn is only marked here.
  const onStage = (stage: Stage, turnId: string) => {
    if (stage.kind === 'proposal') {
      for (const turn of conversation.stateRef.current.turns) {
        if (turn.id !== turnId && isUndecidedProposal(turn)) conversation.decide(turn.id, 'cancel');
      }
      toMainWindow({ kind: 'proposal', roundId: stage.roundId, items: stage.items });
    } else if (stage.kind === 'filter') {
      toMainWindow({ kind: 'filter', intent: stage.intent });
    }
  };
  const conversation = useConversation({ onStage });

  const apply = useCallback(
    (outcome: SourceOutcome) => {
      for (const attachment of outcome.attachments) dispatch({ type: 'attachmentAdded', attachment });
      for (const message of outcome.messages) dispatch({ type: 'errorRaised', message });
    },
    [dispatch],
  );

  backendEventListener(captureShownEvent, () => {
    shownAt.current = Date.now();
    dispatch({ type: 'opened' });
    setShownCount((count) => count + 1);
  });
  backendEventListener(selectionTextEvent, (text) => {
    if (typeof text === 'string') setQuotes((current) => withQuote(current, text));
  });
  backendEventListener(voiceToggleEvent, () => (props.onVoiceToggle ? props.onVoiceToggle(capture) : dictation.toggle()));
  backendEventListener(captureFilesEvent, (payload) => {
    const files = wellFormedFiles(payload);
    if (files.length > 0) apply(offerCoreFiles(files, sessionRef.current.attachments));
  });

  // Opened before the first paint, so the panel is never measured empty.
  useLayoutEffect(() => {
    dispatch({ type: 'opened' });
  }, [dispatch]);

  useEffect(() => {
    const root = document.documentElement;
    if (reducedMotion) root.setAttribute('data-reduced-motion', 'true');
    else root.removeAttribute('data-reduced-motion');
  }, [reducedMotion]);

  // Focus follows the window; coming back to it reads the selection again,
  // unless the core has only just read it while showing the panel.
  useEffect(() => {
    const onFocus = () => {
      dispatch({ type: 'focusChanged', isFocused: true });
      const shown = shownAt.current;
      if (shown === null || Date.now() - shown >= selectionGrabQuietMs) void captureWindowCommands.grabSelection();
    };
    const onBlur = () => dispatch({ type: 'focusChanged', isFocused: false });
    window.addEventListener('focus', onFocus);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('focus', onFocus);
      window.removeEventListener('blur', onBlur);
    };
  }, [dispatch]);

  // Whenever the session goes hidden the window goes too, and the session
  // opens again at once so that the next show finds it ready; before the
  // next paint, so the empty shell is never sent as the panel's size.
  const lastPhase = useRef(capture.session.phase);
  useLayoutEffect(() => {
    const was = lastPhase.current;
    lastPhase.current = capture.session.phase;
    if (capture.session.phase !== 'hidden' || was === 'hidden') return;
    void captureWindowCommands.hide();
    dispatch({ type: 'opened' });
  }, [capture.session.phase, dispatch]);

  const clearDraft = () => dispatch({ type: 'draftTextChanged', text: '' });

  /** Asks the conversation with the draft, its attachments and the quotes; clears them when it takes it. */
  const askWithDraft = (): boolean => {
    const s = sessionRef.current;
    const question = { text: s.draftText, attachments: s.attachments, quotes };
    const ask = props.routes?.askConversation ?? ((q: typeof question) => conversation.ask(q.text, q.attachments, q.quotes));
    if (!ask(question)) return false;
    setAgentInFront(false);
    clearDraft();
    setQuotes([]);
    for (const attachment of s.attachments) dispatch({ type: 'attachmentRemoved', id: attachment.id });
    return true;
  };

  const dictation = finishDictation({
    capture,
    askDraft: askWithDraft,
    hasTurns: () => conversation.stateRef.current.turns.length > 0,
    hide: () => void captureWindowCommands.hide(),
  });

  const native = insideDesktopShell();

  // Outside the desktop shell the page hears the voice key itself.
  useEffect(() => {
    if (native) return;
    const onKey = (event: KeyboardEvent) => {
      if (!browserVoiceShortcut(event)) return;
      event.preventDefault();
      latestToggle.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [native]);
  const latestToggle = useRef(dictation.toggle);
  latestToggle.current = props.onVoiceToggle ? () => props.onVoiceToggle?.(capture) : dictation.toggle;

  const send = () => {
    const { routes } = props;
    const s = sessionRef.current;
    const draft = s.draftText;
    const playStaged =
      routes?.playStagedScenario ??
      (() => player.staged !== null && player.receipts.length === 0 && player.answer === null && player.run());
    const correctReceipt = routes?.correctReceipt ?? ((text: string) => player.waiting !== null && player.run(text));
    if (playStaged()) {
      clearDraft();
      return;
    }
    if (draft.trim() !== '' && correctReceipt(draft)) {
      clearDraft();
      return;
    }
    // The capsule's composer corrects the proposal it shows.
    if (draft.trim() !== '' && capsuleShowsProposal()) {
      capture.send();
      return;
    }
    if (draft.trim() !== '' && askWithDraft()) return;
    capture.send();
  };

  const removeQuote = (index: number) => setQuotes((current) => current.filter((_, i) => i !== index));
  const screenshot = () => void takeScreenshot(Date.now()).then(apply);
  const pick = native ? () => void pickFiles(() => sessionRef.current.attachments).then(apply) : undefined;
  const open = (attachment: CaptureAttachment) => void openAttachment(attachment);

  const composer = (placeholder?: string, correcting = false) => (
    <Composer
      session={capture.session}
      onEvent={capture.onEvent}
      correcting={correcting}
      placeholder={placeholder}
      quotes={quotes}
      onRemoveQuote={removeQuote}
      onSend={send}
      onToggleVoice={dictation.toggle}
      onScreenshot={screenshot}
      onPickFiles={pick}
      onAddFiles={capture.addFiles}
      onOpenAttachment={open}
    />
  );

  const decide = (turn: Turn, decision: 'confirm' | 'cancel') => {
    if (turn.stage?.kind !== 'proposal') return;
    conversation.decide(turn.id, decision);
    tellMainWindow({ kind: 'decision', roundId: turn.stage.roundId, decision });
  };

  const startNewConversation = () => {
    const open = conversation.stateRef.current.turns.find(isUndecidedProposal);
    if (open?.stage?.kind === 'proposal') tellMainWindow({ kind: 'decision', roundId: open.stage.roundId, decision: 'cancel' });
    conversation.startNew();
  };

  const { turns } = conversation.state;
  const askingTurn = turns.find((t) => t.status === 'asking');
  const conversationShown = !agentInFront && turns.length > 0;

  /** The receipt stack shows the capsule body, and that body a proposal under review. */
  function capsuleShowsProposal(): boolean {
    const s = sessionRef.current;
    const reviewing = (s.phase === 'review' || s.phase === 'confirming') && s.proposal !== null;
    return reviewing && !conversationShown && player.receipts.length === 0 && player.answer === null;
  }

  // After each show the person types into the composer at once; the voice
  // tray keeps the focus off every field.
  useEffect(() => {
    if (shownCount === 0 || dictation.trayShown) return;
    const field = shell.current?.querySelector<HTMLTextAreaElement>('textarea.composer-text');
    if (field && document.activeElement !== field) field.focus();
  }, [shownCount]);

  let layout: ReactNode;
  if (dictation.trayShown) {
    layout = (
      <VoiceTray
        quotes={quotes}
        attachments={capture.session.attachments}
        onRemoveQuote={removeQuote}
        onRemoveAttachment={(id) => dispatch({ type: 'attachmentRemoved', id })}
        onOpenAttachment={open}
        onCancel={dictation.cancel}
        onFinish={dictation.finish}
        onScreenshot={screenshot}
        onPickFiles={pick}
        onAddFiles={capture.addFiles}
      />
    );
  } else if (askingTurn && !agentInFront) {
    layout = (
      <QuestionCard
        turn={askingTurn}
        composer={composer('或者直接说点别的')}
        composerBlank={capture.session.draftText.trim() === ''}
        onAnswer={conversation.answerQuestion}
        onPage={conversation.pageQuestion}
        onStop={conversation.cancelQuestions}
      />
    );
  } else if (conversationShown) {
    layout = (
      <ConversationView
        state={conversation.state}
        composer={composer('可以接着问')}
        onDecide={decide}
        onRetry={(turn) => conversation.retry(turn.id)}
        onNewConversation={startNewConversation}
        onPrev={conversation.goPrev}
        onNext={conversation.goNext}
        onObjectLink={(query) => toMainWindow({ kind: 'locate', query })}
        onOpenAttachment={open}
        onHide={() => void captureWindowCommands.hide()}
      />
    );
  } else {
    layout = (
      <ReceiptStack
        player={player}
        composer={(placeholder) => composer(placeholder, true)}
        body={
          <CapsuleBody
            capture={capture}
            quotes={quotes}
            onRemoveQuote={removeQuote}
            onSend={send}
            onScreenshot={screenshot}
            onPickFiles={pick}
            onOpenAttachment={open}
          />
        }
      />
    );
  }

  return (
    <div className="capture-root" ref={shell}>
      {layout}
    </div>
  );
}
