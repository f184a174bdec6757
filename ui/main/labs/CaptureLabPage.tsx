// The capture lab: the capture capsule simulated inside the main window with
// the local analyser and dictation, a desk a result can be pinned to, a
// console of test buttons, and the state of the global gesture.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import '../../shared/capsule/capture.css';
import './labs.css';
import { CapsuleBody } from '../../shared/capsule/CapsuleBody';
import { useCaptureSession, type CaptureSession } from '../../shared/captureSession/captureSession';
import { defaultFakeAdapterOptions, fakeCaptureAdapter, type FakeAdapterOptions } from '../../shared/captureSession/fakeCaptureAdapter';
import { captureSpeechSentence, fakeSpeech } from '../../shared/captureSession/fakeSpeech';
import { DeskSticky } from './deskSticky';
import { HotkeyStatusRow } from './hotkeyStatusRow';
import { cornerPosition, stageSizeOf } from './pinPosition';
import { sampleImageFailedText, sampleImageFile } from './sampleImageFile';

const isTextField = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA');

/**
 * The lab's chord for the capsule: Ctrl+Shift+Space. Alt+Space is the window
 * menu of most Linux window managers and never reaches the page, and
 * Ctrl+Space and Super+Space switch input methods.
 */
export function capsuleToggleChord(event: Pick<KeyboardEvent, 'ctrlKey' | 'shiftKey' | 'altKey' | 'metaKey' | 'code'>): boolean {
  return event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey && event.code === 'Space';
}

/**
 * Ctrl+Shift+Space toggles the capsule, even from a text field; while it is
 * open, a printable key pressed outside a field is typed into it.
 */
export function useCapsuleToggleShortcut(capture: CaptureSession): void {
  const { dispatch, sessionRef } = capture;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (capsuleToggleChord(event)) {
        event.preventDefault();
        event.stopPropagation();
        dispatch({ type: 'toggled' });
        return;
      }
      if (sessionRef.current.phase === 'hidden') return;
      if (event.key.length !== 1 || event.metaKey || event.ctrlKey || event.altKey || isTextField(event.target)) return;
      event.preventDefault();
      event.stopPropagation();
      dispatch({ type: 'printableKeyTyped', char: event.key });
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [dispatch, sessionRef]);
}

export function phaseLine(capture: CaptureSession): string {
  const { session } = capture;
  let line = `阶段 ${session.phase}`;
  if (session.isListening) line += ' · 正在听';
  if (session.result !== null) line += ' · 已有结果';
  if (session.error !== null) line += ` · ${session.error}`;
  return line;
}

export function CaptureLabPage({ loadSample = sampleImageFile }: { loadSample?: () => Promise<File> }) {
  const [options, setOptions] = useState<FakeAdapterOptions>(defaultFakeAdapterOptions);
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const adapter = useMemo(() => fakeCaptureAdapter(() => optionsRef.current), []);
  const speech = useMemo(() => fakeSpeech(captureSpeechSentence, 'selfEnding'), []);
  const capture = useCaptureSession({ adapter, speech });
  const { session, dispatch, onEvent } = capture;
  const stage = useRef<HTMLDivElement>(null);
  useCapsuleToggleShortcut(capture);

  const addSample = useCallback(async (): Promise<boolean> => {
    let file: File;
    try {
      file = await loadSample();
    } catch {
      dispatch({ type: 'errorRaised', message: sampleImageFailedText });
      return false;
    }
    capture.addFiles([file]);
    return true;
  }, [capture, dispatch, loadSample]);

  const runSample = async () => {
    capture.releaseAttachments();
    dispatch({ type: 'reset' });
    dispatch({ type: 'opened' });
    if (!(await addSample())) return;
    requestAnimationFrame(() => capture.toggleVoice());
  };

  const reset = () => {
    capture.releaseAttachments();
    setOptions(defaultFakeAdapterOptions);
    dispatch({ type: 'reset' });
  };

  const pinned = session.sticky !== null && session.result !== null && session.sticky.itemId === session.result.id;

  return (
    <article className="capsule-lab">
      <div className="capsule-lab-stage" ref={stage}>
        <div className="capture-root capsule-lab-capsule">
          <CapsuleBody capture={capture} quotes={[]} onRemoveQuote={() => {}} onSend={capture.send} onScreenshot={() => void addSample()} />
        </div>
        <div className="capsule-lab-stickies">
          {pinned && session.result && session.sticky && <DeskSticky result={session.result} sticky={session.sticky} onEvent={onEvent} />}
        </div>
      </div>
      <section className="capsule-lab-console" aria-label="测试台">
        <div className="capsule-lab-buttons">
          <button type="button" onClick={() => void runSample()}>
            跑一遍样例捕获
          </button>
          <button type="button" onClick={() => dispatch({ type: 'toggled' })}>
            开/关胶囊（Ctrl+Shift+Space）
          </button>
          <button
            type="button"
            disabled={session.result === null}
            onClick={() => dispatch({ type: 'stickyPinned', at: cornerPosition(stageSizeOf(stage.current)) })}
          >
            钉到角落
          </button>
          <button
            type="button"
            aria-pressed={options.failNext}
            onClick={() => setOptions((current) => ({ ...current, failNext: !current.failNext }))}
          >
            {options.failNext ? '下一次会失败 ✓' : '让下一次失败'}
          </button>
          <button type="button" onClick={reset}>
            重置
          </button>
        </div>
        <p className="capsule-lab-phase">{phaseLine(capture)}</p>
        <HotkeyStatusRow />
      </section>
    </article>
  );
}
