// The panel window's showing, focus and hiding: the session opens before the
// first paint and after every hide, each show of the core's counts (so the
// composer can take the focus), and coming back to the window reads the
// selection again.

import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { backendEventListener, captureShownEvent } from '../shared/client';
import { captureWindowCommands } from './captureWindowCommands';
import type { CaptureSession } from './session/captureSession';

/** The core reads the selection itself when it shows the panel. */
export const selectionGrabQuietMs = 1_200;

/** Follows the panel window; returns how many times the core has shown it. */
export function usePanelShows(capture: CaptureSession): number {
  const { dispatch } = capture;
  const shownAt = useRef<number | null>(null);
  // Counts the core's shows, so the composer takes the focus after each one.
  const [shownCount, setShownCount] = useState(0);

  backendEventListener(captureShownEvent, () => {
    shownAt.current = Date.now();
    dispatch({ type: 'opened' });
    setShownCount((count) => count + 1);
  });

  // Opened before the first paint, so the panel is never measured empty.
  useLayoutEffect(() => {
    dispatch({ type: 'opened' });
  }, [dispatch]);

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
  const { phase } = capture.session;
  const lastPhase = useRef(phase);
  useLayoutEffect(() => {
    const was = lastPhase.current;
    lastPhase.current = phase;
    if (phase !== 'hidden' || was === 'hidden') return;
    void captureWindowCommands.hide();
    dispatch({ type: 'opened' });
  }, [phase, dispatch]);

  return shownCount;
}

/**
 * After each show the person types into the composer at once; the voice
 * tray keeps the focus off every field. Only a show moves the focus, not the
 * tray closing.
 */
export function useComposerFocusOnShow(shell: RefObject<HTMLElement | null>, shownCount: number, trayShown: boolean): void {
  const trayShownNow = useRef(trayShown);
  trayShownNow.current = trayShown;
  useEffect(() => {
    if (shownCount === 0 || trayShownNow.current) return;
    const field = shell.current?.querySelector<HTMLTextAreaElement>('textarea.composer-text');
    if (field && document.activeElement !== field) field.focus();
  }, [shell, shownCount]);
}
