// The capsule session hook: the state machine of the reducer, plus the
// asynchronous work it starts — analysis, confirm, undo, revisions and
// dictation — whose answers come back as events.

import { useCallback, useMemo, useRef, useState } from 'react';
import { initialSessionState, sessionReducer } from './reducer';
import type { CaptureAdapter, CaptureSpeech, SessionEvent, SessionState } from './types';
import { useSessionAttachments } from './useSessionAttachments';
import { useSessionDictation } from './useSessionDictation';
import { useSessionFollowUps } from './useSessionFollowUps';
import { useSessionRequests } from './useSessionRequests';

export interface CaptureSession {
  session: SessionState;
  sessionRef: { readonly current: SessionState };
  dispatch: (event: SessionEvent) => void;
  onEvent: (event: SessionEvent) => void;
  isOpen: boolean;
  confirm: () => Promise<void>;
  undo: () => Promise<void>;
  revise: (instruction: string) => Promise<void>;
  send: () => void;
  addFiles: (files: File[]) => void;
  releaseAttachments: () => void;
  submit: () => void;
  toggleVoice: () => void;
  cancelVoice: () => void;
  /** A dictation has started and its final text has not been handled yet. */
  voiceRunning: boolean;
}

export function useCaptureSession(props: { adapter: CaptureAdapter; speech: CaptureSpeech }): CaptureSession {
  const adapterRef = useRef(props.adapter);
  adapterRef.current = props.adapter;
  const speechRef = useRef(props.speech);
  speechRef.current = props.speech;

  const sessionRef = useRef<SessionState>(initialSessionState);
  const [session, setSession] = useState<SessionState>(initialSessionState);

  const dispatch = useCallback((event: SessionEvent) => {
    const next = sessionReducer(sessionRef.current, event);
    if (next === sessionRef.current) return;
    sessionRef.current = next;
    setSession(next);
  }, []);

  const submit = useCallback(() => dispatch({ type: 'submitted' }), [dispatch]);
  const { confirm, undo, revise } = useSessionRequests(sessionRef, dispatch, adapterRef);

  const send = useCallback(() => {
    const s = sessionRef.current;
    if (s.proposal && (s.phase === 'review' || s.phase === 'confirming')) void revise(s.draftText);
    else submit();
  }, [revise, submit]);

  const { toggleVoice, cancelVoice, voiceRunning } = useSessionDictation(sessionRef, dispatch, speechRef);

  const onEvent = useCallback(
    (event: SessionEvent) => {
      if (event.type === 'submitted') submit();
      else if (event.type === 'confirmRequested') void confirm();
      else dispatch(event);
    },
    [confirm, dispatch, submit],
  );

  useSessionFollowUps(session, sessionRef, dispatch, adapterRef, confirm);
  const { addFiles, releaseAttachments } = useSessionAttachments(sessionRef, dispatch);

  return useMemo(
    () => ({
      session,
      sessionRef,
      dispatch,
      onEvent,
      isOpen: session.phase !== 'hidden',
      confirm,
      undo,
      revise,
      send,
      addFiles,
      releaseAttachments,
      submit,
      toggleVoice,
      cancelVoice,
      voiceRunning,
    }),
    [session, dispatch, onEvent, confirm, undo, revise, send, addFiles, releaseAttachments, submit, toggleVoice, cancelVoice, voiceRunning],
  );
}
