// The draft's attachments: a row of thumbnails and, for an image, a large
// preview. The compact form shows submitted attachments in summaries.

import { useState } from 'react';
import { maxAttachments } from '../captureSession/acceptCaptureFiles';
import type { CaptureAttachment } from '../captureSession/types';

/** The extension after the last dot, at most four capitals; "·" without one. */
export function fileGlyph(name: string): string {
  const dot = name.lastIndexOf('.');
  const extension = dot < 0 ? '' : name.slice(dot + 1);
  return extension === '' ? '·' : extension.slice(0, 4).toUpperCase();
}

type ThumbAction = 'preview' | 'open' | 'none';

function thumbAction(attachment: CaptureAttachment, canOpen: boolean): ThumbAction {
  if (attachment.origin === 'screenshot') return 'preview';
  if (canOpen && attachment.path !== '') return 'open';
  if (attachment.previewUrl !== '') return 'preview';
  return 'none';
}

const actionLabel: Record<ThumbAction, string> = { preview: '预览', open: '打开', none: '附件' };

export interface AttachmentThumbsProps {
  attachments: CaptureAttachment[];
  compact?: boolean;
  previewing?: string | null;
  onPreview?: (id: string | null) => void;
  onOpen?: (attachment: CaptureAttachment) => void;
  onRemove?: (id: string) => void;
}

export function AttachmentThumbs(props: AttachmentThumbsProps) {
  const { attachments, compact = false } = props;
  if (attachments.length === 0) return null;
  return (
    <div className={compact ? 'attachment-thumbs attachment-thumbs-compact' : 'attachment-thumbs'} role="group" aria-label="附件">
      {attachments.map((attachment, index) => {
        const action = thumbAction(attachment, props.onOpen !== undefined);
        const run = () => {
          if (action === 'open') props.onOpen?.(attachment);
          else if (action === 'preview') props.onPreview?.(props.previewing === attachment.id ? null : attachment.id);
        };
        return (
          <div className="attachment-thumb" key={attachment.id}>
            <button type="button" className="attachment-thumb-face" aria-label={`${actionLabel[action]} ${attachment.name}`} onClick={run}>
              {attachment.previewUrl !== '' ? (
                <img src={attachment.previewUrl} alt="" />
              ) : (
                <span className="attachment-glyph">{fileGlyph(attachment.name)}</span>
              )}
              <span className="attachment-index">{index + 1}</span>
            </button>
            {!compact && props.onRemove ? (
              <button
                type="button"
                className="attachment-remove"
                aria-label={`移除 ${attachment.name}`}
                onClick={() => props.onRemove?.(attachment.id)}
              >
                ×
              </button>
            ) : null}
          </div>
        );
      })}
    </div>
  );
}

export interface AttachmentTrayProps {
  attachments: CaptureAttachment[];
  onOpen?: (attachment: CaptureAttachment) => void;
  onRemove?: (id: string) => void;
}

export function AttachmentTray(props: AttachmentTrayProps) {
  const [previewing, setPreviewing] = useState<string | null>(null);
  const shown = props.attachments.find((a) => a.id === previewing && a.previewUrl !== '');
  if (props.attachments.length === 0) return null;
  return (
    <div className="attachment-tray">
      {shown ? (
        <div className="attachment-preview">
          <img src={shown.previewUrl} alt={shown.name} />
          <button type="button" className="attachment-preview-close" aria-label="收起预览" onClick={() => setPreviewing(null)}>
            ×
          </button>
        </div>
      ) : null}
      <AttachmentThumbs
        attachments={props.attachments}
        previewing={previewing}
        onPreview={setPreviewing}
        onOpen={props.onOpen}
        onRemove={props.onRemove}
      />
      {props.attachments.length >= maxAttachments ? (
        <p className="attachment-full">已经 {maxAttachments} 张了。要整份文档的话，直接把文件拖进来更省事。</p>
      ) : null}
    </div>
  );
}
