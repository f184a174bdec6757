// The files the person adds to the session: accepted ones become
// attachments, with a preview for images whose address is released when the
// session ends; the first refusal is shown.

import { useCallback, useEffect, useRef } from 'react';
import { acceptCaptureFiles, nextAttachmentId } from '../attachments/acceptCaptureFiles';
import type { CaptureAttachment, SessionEvent, SessionState } from './types';

export interface SessionAttachments {
  addFiles: (files: File[]) => void;
  releaseAttachments: () => void;
}

export function useSessionAttachments(
  sessionRef: { readonly current: SessionState },
  dispatch: (event: SessionEvent) => void,
): SessionAttachments {
  const objectUrls = useRef<string[]>([]);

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
    [sessionRef, dispatch],
  );

  const releaseAttachments = useCallback(() => {
    for (const url of objectUrls.current.splice(0)) URL.revokeObjectURL(url);
  }, []);

  useEffect(() => releaseAttachments, [releaseAttachments]);

  return { addFiles, releaseAttachments };
}
