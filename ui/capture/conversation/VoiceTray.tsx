// Dictation in progress: the quotes and attachments going with it, a wave
// that moves while listening, and the buttons to cancel, add a screenshot or
// a file, and send what was said.

import { useEffect, useRef, useState } from 'react';
import { maxAttachments } from '../../shared/captureSession/acceptCaptureFiles';
import { AttachmentTray } from '../../shared/capsule/AttachmentTray';
import { AttachTools } from '../../shared/capsule/AttachTools';
import { Capsule } from '../../shared/capsule/Capsule';
import { QuoteTray } from '../../shared/capsule/QuoteTray';
import type { CaptureAttachment } from '../../shared/captureSession/types';
import { prefersReducedMotion } from './reducedMotion';

export const waveBars = 13;
export const waveFrameMs = 90;

/** Bar i's height in px for a random number r in [0, 1). */
export function waveBarHeight(i: number, r: number): number {
  return 3 + Math.sin((i / 12) * Math.PI) * 13 * (0.45 + 0.55 * r);
}

const freshWave = () => Array.from({ length: waveBars }, (_, i) => waveBarHeight(i, Math.random()));

export interface VoiceTrayProps {
  quotes: string[];
  attachments: CaptureAttachment[];
  onRemoveQuote: (index: number) => void;
  onRemoveAttachment: (id: string) => void;
  onOpenAttachment?: (attachment: CaptureAttachment) => void;
  onCancel: () => void;
  onFinish: () => void;
  onScreenshot: () => void;
  /** The native picker; without it "添加附件" opens the hidden input. */
  onPickFiles?: () => void;
  onAddFiles: (files: File[]) => void;
}

export function VoiceTray(props: VoiceTrayProps) {
  const [wave, setWave] = useState(freshWave);
  const full = props.attachments.length >= maxAttachments;
  const onCancel = useRef(props.onCancel);
  onCancel.current = props.onCancel;

  useEffect(() => {
    if (prefersReducedMotion()) return;
    const timer = setInterval(() => setWave(freshWave()), waveFrameMs);
    return () => clearInterval(timer);
  }, []);

  // The tray takes the focus from any field, and Escape cancels.
  useEffect(() => {
    const active = document.activeElement;
    if (active instanceof HTMLElement && active !== document.body) active.blur();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      event.preventDefault();
      onCancel.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  const hasTray = props.quotes.length > 0 || props.attachments.length > 0;

  return (
    <Capsule label="听写" pill>
      <div className="voice-tray">
        {hasTray ? (
          <div className="voice-tray-extras">
            <QuoteTray quotes={props.quotes} onRemove={props.onRemoveQuote} />
            <AttachmentTray attachments={props.attachments} onOpen={props.onOpenAttachment} onRemove={props.onRemoveAttachment} />
          </div>
        ) : null}
        <div className="voice-pill">
          <button type="button" className="voice-cancel" aria-label="取消语音" title="取消语音" onClick={props.onCancel}>
            ✕
          </button>
          <div className="voice-wave" role="status" aria-label="正在听">
            {wave.map((height, i) => (
              <span key={i} className="voice-bar" style={{ height: `${height}px` }} />
            ))}
          </div>
          <AttachTools full={full} onScreenshot={props.onScreenshot} onPickFiles={props.onPickFiles} onAddFiles={props.onAddFiles} />
          <button type="button" className="voice-finish" aria-label="说完了，发送" title="说完了，发送" onClick={props.onFinish}>
            ✓
          </button>
        </div>
      </div>
    </Capsule>
  );
}
