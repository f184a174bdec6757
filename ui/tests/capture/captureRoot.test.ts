// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CaptureRoot, type CaptureRootProps } from '../../capture/CaptureRoot';
import type { CaptureAdapter, CaptureSpeech } from '../../shared/captureSession/types';
import { emit, setTransport } from '../../shared/transport';
import { fakeTransport } from '../fakeTransport';
import { proposal } from './captureSamples';
import { button, click, key, mount, typeInto, type Mounted } from './mount';

const adapter: CaptureAdapter = {
  analyze: async () => proposal(),
  revise: async () => ({ patches: [] }),
  confirm: async () => ({ token: 't', count: 1, label: '笔记' }),
  undo: async () => {},
};
const speech: CaptureSpeech = { start: async () => '', stop: () => {} };

const coreFile = (name: string, size = 100) => ({ path: `/tmp/${name}`, name, size, mime: 'image/png', preview_url: 'data:image/png;base64,AA==' });

let view: Mounted;
let core: ReturnType<typeof fakeTransport>;

async function flush() {
  await act(async () => vi.advanceTimersByTimeAsync(0));
}

async function start(props: Partial<CaptureRootProps> = {}) {
  view = mount(CaptureRoot, { adapter, speech, ...props });
  await flush();
}

const field = () => view.container.querySelector('textarea')!;
const errorLine = () => view.container.querySelector('[role="alert"]')?.textContent ?? null;
const send = async (event: string, payload: unknown) => {
  await act(async () => emit(event, payload));
  await flush();
};

beforeEach(() => {
  vi.useFakeTimers();
  core = fakeTransport({
    hide_capture_window: () => null,
    grab_selection: () => null,
    resize_capture_window: () => null,
    open_capture_attachment: () => null,
    capture_region: () => null,
  });
});

afterEach(() => {
  view.unmount();
  setTransport(null);
  vi.useRealTimers();
});

describe('the page and the core', () => {
  it('opens the capsule at once and reads the selection on focus only after the quiet time', async () => {
    await start();
    expect(view.container.querySelector('section[role="dialog"]')?.getAttribute('aria-label')).toBe('捕获');
    await send('tolvik://capture-shown', null);
    act(() => void window.dispatchEvent(new Event('focus')));
    await act(async () => vi.advanceTimersByTimeAsync(1_199));
    expect(core.names()).not.toContain('grab_selection');
    act(() => void window.dispatchEvent(new Event('focus')));
    await act(async () => vi.advanceTimersByTimeAsync(1));
    act(() => void window.dispatchEvent(new Event('focus')));
    await flush();
    expect(core.names().filter((n) => n === 'grab_selection')).toHaveLength(1);
  });

  it('keeps each selected text once and never a blank one', async () => {
    await start();
    for (const text of ['合同第 3 条', '  ', '合同第 3 条', '另一段']) await send('tolvik://selection-text', text);
    const heads = [...view.container.querySelectorAll('.quote-chip-head')].map((b) => b.getAttribute('aria-label'));
    expect(heads).toEqual(['选中的文字，点击展开：合同第 3 条', '选中的文字，点击展开：另一段']);
  });

  it('offered files fill the draft up to five; the last refusal stays shown and the buttons are disabled', async () => {
    await start();
    await send('tolvik://capture-files', [coreFile('a.png'), coreFile('a.png')]);
    expect(errorLine()).toBe('a.png 已经在附件里了。');
    await send('tolvik://capture-files', ['b', 'c', 'd', 'e', 'f', 'g'].map((n) => coreFile(`${n}.png`)));
    expect(view.container.querySelectorAll('.attachment-thumb')).toHaveLength(5);
    expect(errorLine()).toBe('已经 5 张了，g.png 没加进来。要整份文档的话，直接把文件拖进来更省事。');
    expect(view.container.querySelector('.attachment-full')?.textContent).toBe('已经 5 张了。要整份文档的话，直接把文件拖进来更省事。');
    expect(button(view.container, '截取屏幕区域').disabled).toBe(true);
    expect(button(view.container, '添加附件').disabled).toBe(true);
    click(button(view.container, '打开 a.png'));
    await flush();
    expect(core.calls.at(-1)).toEqual({ cmd: 'open_capture_attachment', args: { path: '/tmp/a.png' } });
  });

  it('drops malformed entries of a file offer', async () => {
    await start();
    await send('tolvik://capture-files', [{ name: 'x.png' }, null, { ...coreFile('ok.png'), size: -1 }, coreFile('fine.png')]);
    const labels = [...view.container.querySelectorAll('.attachment-thumb-face')].map((b) => b.getAttribute('aria-label'));
    expect(labels).toEqual(['打开 fine.png']);
  });

  it('marks the document for reduced motion only while asked', async () => {
    await start({ reducedMotion: true });
    expect(document.documentElement.getAttribute('data-reduced-motion')).toBe('true');
    view.rerender(CaptureRoot, { adapter, speech, reducedMotion: false });
    expect(document.documentElement.hasAttribute('data-reduced-motion')).toBe(false);
  });

  it.each([
    ['a drawn region becomes a screenshot', true, () => coreFile('shot.png'), null, '预览 shot.png'],
    ['Escape in the screenshot tool adds nothing', true, () => null, null, null],
    ['an error result shows its message', true, () => { throw { code: 'platform', message: '截图工具没有装', retryable: false }; }, '截图工具没有装', null],
    ['a call that fails', true, () => { throw new Error('no desktop shell'); }, '区域截图只有在 Tolvik 应用里才能用', null],
    ['outside the application, asking nothing', false, () => { throw { code: 'internal', message: 'no desktop in this process', retryable: false }; }, '区域截图只有在 Tolvik 应用里才能用', null],
  ])('screenshot: %s', async (_, inShell, answer, error, thumb) => {
    core.handlers.capture_region = answer;
    const page = window as { __TOLVIK__?: unknown };
    if (inShell) page.__TOLVIK__ = {};
    try {
      await start();
      vi.setSystemTime(1_700_000_000_000);
      click(button(view.container, '截取屏幕区域'));
      await flush();
      expect(core.calls.find((c) => c.cmd === 'capture_region')?.args).toEqual(inShell ? { nowMillis: 1_700_000_000_000 } : undefined);
      expect(errorLine()).toBe(error);
      const labels = [...view.container.querySelectorAll('.attachment-thumb-face')].map((b) => b.getAttribute('aria-label'));
      expect(labels).toEqual(thumb ? [thumb] : []);
    } finally {
      delete page.__TOLVIK__;
    }
  });

  it('Escape while composing hides the window and the next show selects the kept draft', async () => {
    await start();
    typeInto(field(), '留着的草稿');
    key(document.body, 'Escape');
    await flush();
    expect(core.names()).toContain('hide_capture_window');
    await send('tolvik://capture-shown', null);
    expect(field().value).toBe('留着的草稿');
    expect([field().selectionStart, field().selectionEnd]).toEqual([0, 5]);
  });
});

describe('created pill', () => {
  it.each([
    [1, '已创建笔记', true],
    [2, '已创建 2 条', false],
  ])('after creating %i: "%s", undo offered: %s; it goes after 4,000 ms and the panel hides', async (count, label, canUndo) => {
    // The conversation takes typed questions; this draft goes to the capsule's analyser.
    await start({ adapter: { ...adapter, confirm: async () => ({ token: 't', count, label: '笔记' }) }, routes: { askConversation: () => false } });
    typeInto(field(), '买牛奶');
    click(button(view.container, '提交'));
    await act(async () => vi.advanceTimersByTimeAsync(600));
    click(button(view.container, '确认创建'));
    await flush();
    expect(view.container.querySelector('.status-pill-label')?.textContent).toBe(label);
    expect(view.container.querySelector('.status-pill-action')?.textContent ?? null).toBe(canUndo ? '撤销' : null);
    core.clear();
    await act(async () => vi.advanceTimersByTimeAsync(3_999));
    expect(core.names()).not.toContain('hide_capture_window');
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(core.names()).toContain('hide_capture_window');
    expect(field().value).toBe('');
  });
});

describe('sending', () => {
  it('a question the conversation takes clears the draft, its attachments and the quotes', async () => {
    const askConversation = vi.fn(() => true);
    await start({ routes: { askConversation } });
    await send('tolvik://selection-text', '引用');
    await send('tolvik://capture-files', [coreFile('a.png')]);
    typeInto(field(), '这周有什么');
    click(button(view.container, '提交'));
    await flush();
    expect(askConversation).toHaveBeenCalledWith({ text: '这周有什么', attachments: [expect.objectContaining({ name: 'a.png' })], quotes: ['引用'] });
    expect(field().value).toBe('');
    expect(view.container.querySelectorAll('.quote-chip, .attachment-thumb')).toHaveLength(0);
  });

  it('a question nobody takes is submitted to the analyser; an empty one is refused', async () => {
    await start({ routes: { askConversation: () => false } });
    key(field(), 'Enter', { ctrlKey: true });
    expect(errorLine()).toBe('说点什么或拖个文件进来，再提交。');
    expect(view.container.querySelector('.composer-slot-refused')).not.toBeNull();
    typeInto(field(), '买牛奶');
    key(field(), 'Enter', { metaKey: true });
    expect(view.container.querySelector('.status-pill')?.textContent).toBe('正在分析…');
  });
});
