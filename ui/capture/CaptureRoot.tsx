// The capture panel's page: one shell element around the capsule, kept the
// size of the panel window, listening to the core's capture events.

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { backendEventListener, captureShownEvent, selectionTextEvent, voiceToggleEvent } from '../shared/client';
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
import { captureWindowCommands } from './captureWindowCommands';
import { usePanelSizeReporter } from './panelSizeReporter';
import { withQuote } from './quotes';
import type { CaptureSendRoutes } from './sendRoutes';
import { useCaptureSession, type CaptureSession } from './session/captureSession';
import type { CaptureAdapter, CaptureSpeech } from './session/types';

/** Files dropped on the panel, as the core offers them. */
export const captureFilesEvent = 'tolvik://capture-files';

/** The core reads the selection itself when it shows the panel. */
export const selectionGrabQuietMs = 1_200;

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

  usePanelSizeReporter(shell, captureWindowCommands.resize);

  const apply = useCallback(
    (outcome: SourceOutcome) => {
      for (const attachment of outcome.attachments) dispatch({ type: 'attachmentAdded', attachment });
      for (const message of outcome.messages) dispatch({ type: 'errorRaised', message });
    },
    [dispatch],
  );

  backendEventListener<null>(captureShownEvent, () => {
    shownAt.current = Date.now();
    dispatch({ type: 'opened' });
  });
  backendEventListener<string>(selectionTextEvent, (text) => {
    if (typeof text === 'string') setQuotes((current) => withQuote(current, text));
  });
  backendEventListener<null>(voiceToggleEvent, () => (props.onVoiceToggle ?? ((c) => c.toggleVoice()))(capture));
  backendEventListener<unknown>(captureFilesEvent, (payload) => {
    const files = wellFormedFiles(payload);
    if (files.length > 0) apply(offerCoreFiles(files, sessionRef.current.attachments));
  });

  // Opened before the first paint, so the panel is never measured empty.
  useLayoutEffect(() => {
    dispatch({ type: 'opened' });
  }, [dispatch]);

  useEffect(() => {
    const root = document.documentElement;
    if (props.reducedMotion) root.setAttribute('data-reduced-motion', 'true');
    else root.removeAttribute('data-reduced-motion');
  }, [props.reducedMotion]);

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

  const send = () => {
    const { routes } = props;
    const s = sessionRef.current;
    const draft = s.draftText;
    if (routes?.playStagedScenario?.()) {
      clearDraft();
      return;
    }
    if (draft.trim() !== '' && routes?.correctReceipt?.(draft)) {
      clearDraft();
      return;
    }
    if (draft.trim() !== '' && routes?.askConversation?.({ text: draft, attachments: s.attachments, quotes })) {
      clearDraft();
      setQuotes([]);
      for (const attachment of s.attachments) dispatch({ type: 'attachmentRemoved', id: attachment.id });
      return;
    }
    capture.send();
  };

  const native = insideDesktopShell();

  return (
    <div className="capture-root" ref={shell}>
      <CapsuleBody
        capture={capture}
        quotes={quotes}
        onRemoveQuote={(index) => setQuotes((current) => current.filter((_, i) => i !== index))}
        onSend={send}
        onScreenshot={() => void takeScreenshot(Date.now()).then(apply)}
        onPickFiles={native ? () => void pickFiles(() => sessionRef.current.attachments).then(apply) : undefined}
        onOpenAttachment={(attachment) => void openAttachment(attachment)}
      />
    </div>
  );
}
