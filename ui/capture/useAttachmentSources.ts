// Where the panel's attachments come from besides the composer's own files:
// files the core offers when they are dropped on the panel, a screenshot,
// the desktop's file chooser; and opening one.

import { useCallback } from 'react';
import { backendEventListener, captureFilesEvent } from '../shared/client';
import {
  insideDesktopShell,
  offerCoreFiles,
  openAttachment,
  wellFormedFiles,
  pickFiles,
  takeScreenshot,
  type SourceOutcome,
} from './attachments/attachmentSources';
import type { CaptureSession } from './session/captureSession';
import type { CaptureAttachment } from './session/types';

export interface AttachmentSources {
  /** The page runs inside the desktop shell. */
  native: boolean;
  screenshot(): void;
  /** Only inside the desktop shell, which has the file chooser. */
  pick: (() => void) | undefined;
  open(attachment: CaptureAttachment): void;
}

export function useAttachmentSources({ dispatch, sessionRef }: CaptureSession): AttachmentSources {
  const apply = useCallback(
    (outcome: SourceOutcome) => {
      for (const attachment of outcome.attachments) dispatch({ type: 'attachmentAdded', attachment });
      for (const message of outcome.messages) dispatch({ type: 'errorRaised', message });
    },
    [dispatch],
  );

  backendEventListener(captureFilesEvent, (payload) => {
    const files = wellFormedFiles(payload);
    if (files.length > 0) apply(offerCoreFiles(files, sessionRef.current.attachments));
  });

  const native = insideDesktopShell();
  return {
    native,
    screenshot: () => void takeScreenshot(Date.now()).then(apply),
    pick: native ? () => void pickFiles(() => sessionRef.current.attachments).then(apply) : undefined,
    open: (attachment) => void openAttachment(attachment),
  };
}
