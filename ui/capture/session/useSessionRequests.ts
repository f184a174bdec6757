// The session's requests to the capture adapter: confirming the proposal,
// undoing the receipt and revising the proposal, each answered by an event.

import { useCallback, useRef } from 'react';
import { captureErrorText } from './captureErrorText';
import { resultOf } from './proposal';
import type { CaptureAdapter, CapturePhase, SessionEvent, SessionState } from './types';

// Read afresh after each dispatch; the state object is replaced, not changed.
const phaseNow = (sessionRef: { readonly current: SessionState }): CapturePhase => sessionRef.current.phase;

export interface SessionRequests {
  confirm: () => Promise<void>;
  undo: () => Promise<void>;
  revise: (instruction: string) => Promise<void>;
}

export function useSessionRequests(
  sessionRef: { readonly current: SessionState },
  dispatch: (event: SessionEvent) => void,
  adapterRef: { readonly current: CaptureAdapter },
): SessionRequests {
  const confirm = useCallback(async () => {
    const proposal = sessionRef.current.proposal;
    // Only the request that moved review to confirming carries it out, so a
    // second press never creates the cards twice.
    if (!proposal || phaseNow(sessionRef) !== 'review') return;
    dispatch({ type: 'confirmRequested' });
    if (phaseNow(sessionRef) !== 'confirming') return;
    try {
      const receipt = await adapterRef.current.confirm(proposal);
      dispatch({ type: 'confirmSucceeded', receipt, item: resultOf(proposal) });
    } catch (failure) {
      dispatch({ type: 'confirmFailed', message: captureErrorText(failure) });
    }
  }, [sessionRef, dispatch, adapterRef]);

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
  }, [sessionRef, dispatch, adapterRef]);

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
    [sessionRef, dispatch, adapterRef],
  );

  return { confirm, undo, revise };
}
