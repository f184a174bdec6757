// Mounted only once the capture page has failed: the panel's next show
// loads the page afresh instead of showing the failure again. The error
// line's size is still reported, so the panel fits it.

import { useLayoutEffect, useRef } from 'react';
import { backendEventListener, captureShownEvent } from '../shared/client';
import { captureWindowCommands } from './captureWindowCommands';
import { usePanelSizeReporter } from './panelSizeReporter';

export function FreshOnNextShow() {
  const probe = useRef<HTMLSpanElement>(null);
  const line = useRef<HTMLElement | null>(null);
  useLayoutEffect(() => {
    line.current = probe.current?.closest<HTMLElement>('.page-error') ?? null;
  }, []);
  backendEventListener(captureShownEvent, () => window.location.reload());
  usePanelSizeReporter(line, captureWindowCommands.resize);
  return <span ref={probe} hidden />;
}
