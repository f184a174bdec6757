// The two ways the core hands the capsule a file: a region screenshot and
// the native file picker. Both turn the command's answer into attachments or
// into the one line of text the capsule shows.

import { commandClient, type AppError, type AttachmentFile } from '../../shared/client';
import type { CaptureAttachment } from '../../shared/captureSession/types';
import { acceptCaptureFiles, attachmentFromCore } from '../../shared/captureSession/acceptCaptureFiles';

export const screenshotOutsideShellText = '区域截图只有在 Tolvik 应用里才能用';
export const pickerFailedText = '文件选择没能打开';

export type SourceOutcome = { attachments: CaptureAttachment[]; messages: string[] };

const nothing: SourceOutcome = { attachments: [], messages: [] };

function messageOf(error: AppError | string): string {
  return typeof error === 'string' ? error : error.message;
}

/** A drawn region as a screenshot attachment; the draft's limits do not apply. */
export async function takeScreenshot(nowMillis: number): Promise<SourceOutcome> {
  // Only the application draws regions; a plain browser's core has no desktop.
  if (!insideDesktopShell()) return { attachments: [], messages: [screenshotOutsideShellText] };
  let answer: Awaited<ReturnType<typeof commandClient.captureRegion>>;
  try {
    answer = await commandClient.captureRegion(nowMillis);
  } catch {
    return { attachments: [], messages: [screenshotOutsideShellText] };
  }
  if (answer.status === 'error') return { attachments: [], messages: [messageOf(answer.error)] };
  if (answer.data === null) return nothing;
  return { attachments: [attachmentFromCore(answer.data, 'screenshot')], messages: [] };
}

/** Keeps only entries that have every key of a capture file with the right type. */
export function wellFormedFiles(payload: unknown): AttachmentFile[] {
  if (!Array.isArray(payload)) return [];
  return payload.filter(
    (f): f is AttachmentFile =>
      typeof f === 'object' &&
      f !== null &&
      typeof f.path === 'string' &&
      typeof f.name === 'string' &&
      typeof f.mime === 'string' &&
      typeof f.preview_url === 'string' &&
      Number.isSafeInteger(f.size) &&
      f.size >= 0,
  );
}

/** Files the core offers (dropped on the panel or picked), checked against the draft. */
export function offerCoreFiles(files: AttachmentFile[], current: CaptureAttachment[]): SourceOutcome {
  const { accepted, refusals } = acceptCaptureFiles(files, current);
  return { attachments: accepted.map((file) => attachmentFromCore(file, 'file')), messages: refusals };
}

/** The native picker; a cancelled dialog adds nothing. */
export async function pickFiles(current: () => CaptureAttachment[]): Promise<SourceOutcome> {
  try {
    const answer = await commandClient.pickCaptureAttachments();
    if (answer.status === 'error') return { attachments: [], messages: [messageOf(answer.error) || pickerFailedText] };
    return offerCoreFiles(wellFormedFiles(answer.data), current());
  } catch (failure) {
    const message = failure instanceof Error ? failure.message : '';
    return { attachments: [], messages: [message || pickerFailedText] };
  }
}

/** Opens a file that has a path; a failure changes nothing. */
export async function openAttachment(attachment: CaptureAttachment): Promise<void> {
  if (attachment.path === '') return;
  try {
    await commandClient.openCaptureAttachment(attachment.path);
  } catch {
    // Opening is a convenience; the attachment stays either way.
  }
}

/** The native picker only exists inside the desktop shell. */
export function insideDesktopShell(): boolean {
  return typeof window !== 'undefined' && window.__TOLVIK__ !== undefined;
}
