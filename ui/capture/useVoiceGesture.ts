// The voice gesture: the core's voice toggle, and outside the desktop shell
// the voice key the page hears itself; both run the same toggle.

import { useEffect, useRef } from 'react';
import { backendEventListener, voiceToggleEvent } from '../shared/client';

/**
 * The voice key of a page outside the desktop shell: Super held (the key
 * the desktop's own gesture uses), neither Control nor Alt, and the key in
 * the digit-2 position.
 */
export function browserVoiceShortcut(event: Pick<KeyboardEvent, 'metaKey' | 'ctrlKey' | 'altKey' | 'code'>): boolean {
  return event.metaKey && !event.ctrlKey && !event.altKey && event.code === 'Digit2';
}

export function useVoiceGesture(native: boolean, toggle: () => void): void {
  const latestToggle = useRef(toggle);
  latestToggle.current = toggle;

  backendEventListener(voiceToggleEvent, () => latestToggle.current());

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
}
