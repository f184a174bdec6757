// What the session does by itself when its state asks for it: analyse an
// utterance, confirm a proposal marked for it, and clear a revision's
// highlight after a while.

import { useEffect } from 'react';
import { captureErrorText } from './captureErrorText';
import type { CaptureAdapter, SessionEvent, SessionState } from './types';

/** An analysis shows for at least this long, so the pill does not flicker. */
export const minimumAnalysisMs = 600;
/** How long the fields a revision changed stay highlighted. */
export const highlightMs = 1_800;

const pause = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

export function useSessionFollowUps(
  session: SessionState,
  sessionRef: { readonly current: SessionState },
  dispatch: (event: SessionEvent) => void,
  adapterRef: { readonly current: CaptureAdapter },
  confirm: () => Promise<void>,
): void {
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
  }, [session.phase, sessionRef, adapterRef, dispatch]);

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
}
