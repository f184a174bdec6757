// "正在分析…" with a bar that fills quickly to 85 % and then creeps towards
// the end; held at 60 % when the system asks for reduced motion.

import { useEffect, useState } from 'react';
import { prefersReducedMotion } from './reducedMotion';

export const thinkingStart = 7;
const fastUntil = 85;
const fastPerSecond = 85;
const longestFrameSeconds = 0.05;

/** The bar's next value after `seconds` of one frame. */
export function thinkingProgressStep(progress: number, seconds: number): number {
  const t = Math.min(longestFrameSeconds, Math.max(0, seconds));
  if (progress < fastUntil) return Math.min(fastUntil, progress + fastPerSecond * t);
  return 100 - (100 - progress) * Math.exp(-t / 3);
}

export function ThinkingPill() {
  const still = prefersReducedMotion();
  const [progress, setProgress] = useState(still ? 60 : thinkingStart);

  useEffect(() => {
    if (still || typeof requestAnimationFrame !== 'function') return;
    let last: number | null = null;
    let frame = requestAnimationFrame(function tick(now) {
      const seconds = last === null ? 0 : (now - last) / 1000;
      last = now;
      setProgress((p) => thinkingProgressStep(p, seconds));
      frame = requestAnimationFrame(tick);
    });
    return () => cancelAnimationFrame(frame);
  }, [still]);

  return (
    <div className="status-pill thinking-pill" role="status" data-progress={Math.round(progress)}>
      <span className="status-pill-label">正在分析…</span>
      <span className="thinking-track" aria-hidden="true">
        <span className="thinking-bar" style={{ width: `${progress}%` }} />
      </span>
    </div>
  );
}
