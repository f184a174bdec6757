// The capsule session hook: the state machine of the reducer, plus the
// asynchronous work it starts — analysis, confirm, undo, revisions and
// dictation — whose answers come back as events.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { acceptCaptureFiles, nextAttachmentId } from '../attachments/acceptCaptureFiles';
import { captureErrorText } from './captureErrorText';
import { resultOf } from './proposal';
import { initialSessionState, sessionReducer } from './reducer';
import type { CaptureAdapter, CaptureAttachment, CapturePhase, CaptureSpeech, SessionEvent, SessionState } from './types';

/** An analysis shows for at least this long, so the pill does not flicker. */
export const minimumAnalysisMs = 600;
/** How long the fields a revision changed stay highlighted. */
export const highlightMs = 1_800;

const pause = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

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
  const objectUrls = useRef<string[]>([]);
  const dictationCancelled = useRef(false);
  const dictations = useRef(0);
  const [voiceRunning, setVoiceRunning] = useState(false);

  const dispatch = useCallback((event: SessionEvent) => {
    const next = sessionReducer(sessionRef.current, event);
    if (next === sessionRef.current) return;
    sessionRef.current = next;
    setSession(next);
  }, []);

  // Read afresh after each dispatch; the state object is replaced, not changed.
  const phaseNow = (): CapturePhase => sessionRef.current.phase;

  const submit = useCallback(() => dispatch({ type: 'submitted' }), [dispatch]);

  const confirm = useCallback(async () => {
    const proposal = sessionRef.current.proposal;
    // Only the request that moved review to confirming carries it out, so a
    // second press never creates the cards twice.
    if (!proposal || phaseNow() !== 'review') return;
    dispatch({ type: 'confirmRequested' });
    if (phaseNow() !== 'confirming') return;
    try {
      const receipt = await adapterRef.current.confirm(proposal);
      dispatch({ type: 'confirmSucceeded', receipt, item: resultOf(proposal) });
    } catch (failure) {
      dispatch({ type: 'confirmFailed', message: captureErrorText(failure) });
    }
  }, [dispatch]);

  const undoing = useRef(false);
  const undo = useCallback(async () => {
    const receipt = sessionRef.current.receipt;
    if (!receipt || undoing.current) return;
    undoing.current = true;
    try {
      await adapterRef.current.undo(receipt);
      dispatch({ type: 'undone' });
    } catch (failure) {
      dispatch({ type: 'errorRaised', message: captureErrorText(failure) });
    } finally {
      undoing.current = false;
    }
  }, [dispatch]);

  const revise = useCallback(
    async (instruction: string) => {
      const proposal = sessionRef.current.proposal;
      if (!proposal || instruction.trim() === '' || sessionRef.current.isRevising) return;
      dispatch({ type: 'revisionRequested' });
      try {
        const revision = await adapterRef.current.revise({ proposal, instruction });
        dispatch({ type: 'revisionApplied', revision });
      } catch (failure) {
        dispatch({ type: 'revisionFailed', message: captureErrorText(failure) });
      }
    },
    [dispatch],
  );

  const send = useCallback(() => {
    const s = sessionRef.current;
    if (s.proposal && (s.phase === 'review' || s.phase === 'confirming')) void revise(s.draftText);
    else submit();
  }, [revise, submit]);

  const addFiles = useCallback(
    (files: File[]) => {
      const { accepted, refusals } = acceptCaptureFiles(files, sessionRef.current.attachments);
      for (const file of accepted) {
        const isImage = file.type.startsWith('image/');
        const previewUrl = isImage ? URL.createObjectURL(file) : '';
        if (previewUrl) objectUrls.current.push(previewUrl);
        const attachment: CaptureAttachment = {
          id: nextAttachmentId(),
          name: file.name,
          origin: 'file',
          size: file.size,
          mime: file.type,
          previewUrl,
          path: '',
        };
        dispatch({ type: 'attachmentAdded', attachment });
      }
      const first = refusals[0];
      if (first !== undefined) dispatch({ type: 'errorRaised', message: first });
    },
    [dispatch],
  );

  const releaseAttachments = useCallback(() => {
    for (const url of objectUrls.current.splice(0)) URL.revokeObjectURL(url);
  }, []);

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
  }, [dispatch]);

  const cancelVoice = useCallback(() => {
    if (!sessionRef.current.isListening) return;
    dictationCancelled.current = true;
    dispatch({ type: 'listeningStopped' });
    speechRef.current.stop();
  }, [dispatch]);

  const onEvent = useCallback(
    (event: SessionEvent) => {
      if (event.type === 'submitted') submit();
      else if (event.type === 'confirmRequested') void confirm();
      else dispatch(event);
    },
    [confirm, dispatch, submit],
  );

  // Each time the phase becomes "analyzing" the utterance is analysed once;
  // leaving the phase drops whatever answer is still on its way.
  useEffect(() => {
    if (session.phase !== 'analyzing') return;
    let current = true;
    const { utterance, utteranceAttachments } = sessionRef.current;
    const answer = adapterRef.current.analyze({ text: utterance, attachments: utteranceAttachments });
    void Promise.allSettled([answer, pause(minimumAnalysisMs)]).then(([settled]) => {
      if (!current) return;
      if (settled.status === 'fulfilled') dispatch({ type: 'analysisSucceeded', proposal: settled.value });
      else dispatch({ type: 'analysisFailed', message: captureErrorText(settled.reason) });
    });
    return () => {
      current = false;
    };
  }, [session.phase, dispatch]);

  useEffect(() => {
    if (!session.autoConfirmPending) return;
    dispatch({ type: 'autoConfirmConsumed' });
    void confirm();
  }, [session.autoConfirmPending, confirm, dispatch]);

  useEffect(() => {
    if (session.highlighted.length === 0) return;
    const timer = setTimeout(() => dispatch({ type: 'highlightCleared' }), highlightMs);
    return () => clearTimeout(timer);
  }, [session.highlighted, dispatch]);

  useEffect(() => releaseAttachments, [releaseAttachments]);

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
