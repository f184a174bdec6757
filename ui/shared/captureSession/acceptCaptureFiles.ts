// Which offered files become attachments of the draft, and why the others
// do not: at most five per draft, at most 25 MiB each, no file twice.

import type { AttachmentFile } from '../client';
import type { CaptureAttachment } from './types';

export const maxAttachments = 5;
export const maxAttachmentBytes = 26_214_400;

/** The size limit as people read it: "25.0 MB". */
export function sizeLimitText(bytes = maxAttachmentBytes): string {
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

export const noSlotText = (name: string) =>
  `已经 ${maxAttachments} 张了，${name} 没加进来。要整份文档的话，直接把文件拖进来更省事。`;
export const tooLargeText = (name: string) => `${name} 超过 ${sizeLimitText()}，没有加进来。`;
export const duplicateText = (name: string) => `${name} 已经在附件里了。`;

export interface OfferedFile {
  name: string;
  size: number;
}

export interface Acceptance<T> {
  accepted: T[];
  refusals: string[];
}

/** Checks the offered files in order against the draft's current attachments. */
export function acceptCaptureFiles<T extends OfferedFile>(offered: T[], current: OfferedFile[]): Acceptance<T> {
  let free = maxAttachments - current.length;
  const seen = new Set(current.map((a) => `${a.name}:${a.size}`));
  const accepted: T[] = [];
  const refusals: string[] = [];
  for (const file of offered) {
    const key = `${file.name}:${file.size}`;
    if (free <= 0) refusals.push(noSlotText(file.name));
    else if (file.size > maxAttachmentBytes) refusals.push(tooLargeText(file.name));
    else if (seen.has(key)) refusals.push(duplicateText(file.name));
    else {
      accepted.push(file);
      seen.add(key);
      free -= 1;
    }
  }
  return { accepted, refusals };
}

let counter = 0;

/** "att-1", "att-2", … shared by every attachment this page makes. */
export function nextAttachmentId(): string {
  counter += 1;
  return `att-${counter}`;
}

/** A file the core offers (dropped, picked or shot), kept with its path. */
export function attachmentFromCore(file: AttachmentFile, origin: CaptureAttachment['origin']): CaptureAttachment {
  return {
    id: nextAttachmentId(),
    name: file.name,
    origin,
    size: file.size,
    mime: file.mime,
    previewUrl: file.preview_url,
    path: file.path,
  };
}
