// Dictation that ends in a question: the voice toggle starts dictation or
// finishes it, and finishing sends the dictated sentence to the conversation
// once the dictation has stopped and committed it into the composer.

import { useEffect, useRef, useState } from 'react';
import type { CaptureSession } from '../../shared/captureSession/captureSession';

export interface DictationFlow {
  /** The tray shows: dictating, or finishing a dictation. */
  trayShown: boolean;
  finishing: boolean;
  /** The voice gesture: finish while listening, else start. */
  toggle: () => void;
  finish: () => void;
  cancel: () => void;
}

export function useFinishDictation(props: {
  capture: CaptureSession;
  /** Asks the conversation with the composer's text; true when it took it. */
  askDraft: () => boolean;
  hasTurns: () => boolean;
  hide: () => void;
}): DictationFlow {
  const { capture } = props;
  const { session } = capture;
  const [finishing, setFinishing] = useState(false);
  const finishingNow = useRef(false);
  const sendMarked = useRef(false);
  const latest = useRef(props);
  latest.current = props;

  const setFinishingBoth = (value: boolean) => {
    finishingNow.current = value;
    setFinishing(value);
  };

  const finish = () => {
    if (finishingNow.current) return;
    sendMarked.current = true;
    setFinishingBoth(true);
    if (capture.sessionRef.current.isListening) capture.toggleVoice();
  };

  const toggle = () => {
    if (capture.sessionRef.current.isListening) finish();
    else if (!finishingNow.current) capture.toggleVoice();
  };

  const cancel = () => {
    if (finishingNow.current) {
      sendMarked.current = false;
      setFinishingBoth(false);
      capture.dispatch({ type: 'draftTextChanged', text: '' });
    } else {
      capture.cancelVoice();
    }
    if (!latest.current.hasTurns()) latest.current.hide();
  };

  // Once dictation has stopped and committed its text, a marked send goes
  // out; a blank composer keeps it waiting, an error drops it.
  useEffect(() => {
    if (!sendMarked.current || session.isListening || capture.voiceRunning) return;
    if (session.error !== null) {
      sendMarked.current = false;
      setFinishingBoth(false);
      return;
    }
    if (session.draftText.trim() === '') return;
    sendMarked.current = false;
    setFinishingBoth(false);
    latest.current.askDraft();
  }, [session.isListening, session.error, session.draftText, capture.voiceRunning, finishing]);

  return { trayShown: session.isListening || finishing, finishing, toggle, finish, cancel };
}
