// The capture panel's page: one shell element around the capsule, kept the
// size of the panel window, listening to the core's capture events.

import { useEffect, useRef, useState } from 'react';
import { emitAgentTrace } from '../shared/agentTracePayload';
import { CaptureLayout } from './CaptureLayout';
import { captureWindowCommands } from './captureWindowCommands';
import { finishDictation } from './conversation/finishDictation';
import { draftSend } from './draftSend';
import { usePanelSizeReporter } from './panelSizeReporter';
import { useReceiptPlayer } from './receipts/receiptPlayer';
import type { CaptureSendRoutes } from './sendRoutes';
import { useCaptureSession, type CaptureSession } from './session/captureSession';
import type { CaptureAdapter, CaptureSpeech } from './session/types';
import { useAttachmentSources } from './useAttachmentSources';
import { useCaptureConversation } from './useCaptureConversation';
import { useComposerFocusOnShow, usePanelShows } from './usePanelShows';
import { useSelectionQuotes } from './useSelectionQuotes';
import { useVoiceGesture } from './useVoiceGesture';

export { browserVoiceShortcut } from './useVoiceGesture';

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
  const { dispatch } = capture;
  const shell = useRef<HTMLDivElement>(null);
  // A scenario staged after the last question puts the receipts in front of
  // the conversation; the next question the conversation takes brings it back.
  const [agentInFront, setAgentInFront] = useState(false);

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

  const talk = useCaptureConversation();
  const { conversation } = talk;
  const shownCount = usePanelShows(capture);
  const quotes = useSelectionQuotes();
  const sources = useAttachmentSources(capture);

  useEffect(() => {
    const root = document.documentElement;
    if (reducedMotion) root.setAttribute('data-reduced-motion', 'true');
    else root.removeAttribute('data-reduced-motion');
  }, [reducedMotion]);

  const draft = draftSend({
    capture,
    conversation,
    player,
    quotes,
    routes: props.routes,
    conversationShown: !agentInFront && conversation.state.turns.length > 0,
    onAsked: () => setAgentInFront(false),
  });

  const dictation = finishDictation({
    capture,
    askDraft: draft.askWithDraft,
    hasTurns: () => conversation.stateRef.current.turns.length > 0,
    hide: () => void captureWindowCommands.hide(),
  });

  const { onVoiceToggle } = props;
  useVoiceGesture(sources.native, onVoiceToggle ? () => onVoiceToggle(capture) : dictation.toggle);
  useComposerFocusOnShow(shell, shownCount, dictation.trayShown);

  return (
    <div className="capture-root" ref={shell}>
      <CaptureLayout
        capture={capture}
        talk={talk}
        player={player}
        dictation={dictation}
        quotes={quotes}
        sources={sources}
        agentInFront={agentInFront}
        onSend={draft.send}
      />
    </div>
  );
}
