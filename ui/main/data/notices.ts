// Page-wide notices travel as one window event, so any view can raise one
// without knowing where the strip lives.

export interface NoticeAction {
  label: string;
  onClick: () => void;
}

export interface Notice {
  message: string;
  action?: NoticeAction;
}

export const noticeEvent = 'tolvik-notice';

export function showNotice(message: string, action?: NoticeAction): void {
  const notice: Notice = action ? { message, action } : { message };
  window.dispatchEvent(new CustomEvent<Notice>(noticeEvent, { detail: notice }));
}

export function subscribeNotices(listener: (notice: Notice) => void): () => void {
  const handler = (event: Event) => listener((event as CustomEvent<Notice>).detail);
  window.addEventListener(noticeEvent, handler);
  return () => window.removeEventListener(noticeEvent, handler);
}

/** What a failure without a message of its own says. */
export const failedText = '没有做成，请再试一次。';

/**
 * Tells of a write that failed with the core's own message, so that rows
 * left as they were are not taken for success.
 */
export function showFailure(error: unknown): void {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  showNotice(message || failedText);
}
