// Dictation into the session: the voice toggle starts or stops the speech
// source, its partial and final texts come in as events, and a cancelled
// dictation commits nothing. Dictations overlap when one is started before
// the last has ended; the count says when none is running.

import { useCallback, useRef, useState } from 'react';
import { captureErrorText } from './captureErrorText';
import type { CaptureSpeech, SessionEvent, SessionState } from './types';

export interface SessionDictation {
  toggleVoice: () => void;
  cancelVoice: () => void;
  /** A dictation has started and its final text has not been handled yet. */
  voiceRunning: boolean;
}

export function useSessionDictation(
  sessionRef: { readonly current: SessionState },
  dispatch: (event: SessionEvent) => void,
  speechRef: { readonly current: CaptureSpeech },
): SessionDictation {
  const dictationCancelled = useRef(false);
  const dictations = useRef(0);
  const [voiceRunning, setVoiceRunning] = useState(false);

  const toggleVoice = useCallback(() => {
    const speech = speechRef.current;
    if (sessionRef.current.isListening) {
      dispatch({ type: 'listeningStopped' });
      speech.stop();
      return;
    }
    dictationCancelled.current = false;
    dispatch({ type: 'listeningStarted' });
    dictations.current += 1;
    setVoiceRunning(true);
    const ended = () => {
      dictations.current -= 1;
      if (dictations.current === 0) setVoiceRunning(false);
    };
    speech
      .start((text) => dispatch({ type: 'transcriptPartial', text }))
      .then(
        (text) => {
          dispatch({ type: 'listeningStopped' });
          if (!dictationCancelled.current) dispatch({ type: 'transcriptCommitted', text });
          ended();
        },
        (failure: unknown) => {
          dispatch({ type: 'listeningStopped' });
          dispatch({ type: 'errorRaised', message: captureErrorText(failure) });
          ended();
        },
      );
  }, [sessionRef, dispatch, speechRef]);

  const cancelVoice = useCallback(() => {
    if (!sessionRef.current.isListening) return;
    dictationCancelled.current = true;
    dispatch({ type: 'listeningStopped' });
    speechRef.current.stop();
  }, [sessionRef, dispatch, speechRef]);

  return { toggleVoice, cancelVoice, voiceRunning };
}
