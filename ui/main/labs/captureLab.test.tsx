// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { hotkeyStatusEvent } from '../../shared/client';
import { fakeTransport } from '../../tests/fakeTransport';
import { settle } from '../../tests/renderPage';
import { CaptureLabPage, capsuleToggleChord } from './CaptureLabPage';
import { hotkeyStatusText } from './hotkeyStatusRow';
import { cornerPosition, stageSizeOf } from './pinPosition';

describe('pinning', () => {
  it.each([
    [1280, 720, { x: 1000, y: 40 }],
    [300, 190, { x: 20, y: 40 }],
    [250, 720, { x: 10, y: 40 }],
    [100, 100, { x: 0, y: 0 }],
  ])('on a stage %i × %i the sticky lands at %o', (width, height, at) => {
    expect(cornerPosition({ width, height })).toEqual(at);
  });

  it('a stage that cannot be measured counts as 1280 × 720', () => {
    expect(stageSizeOf(null)).toEqual({ width: 1280, height: 720 });
    expect(stageSizeOf(document.createElement('div'))).toEqual({ width: 1280, height: 720 });
  });
});

describe('gesture status texts', () => {
  it.each([
    ['Listening', null, '在任何应用里双击 Control 都能唤出捕获胶囊。'],
    ['NeedsPermission', 'Terminal', '双击 Control 需要「输入监控」权限。现在跑的是开发版裸程序，系统设置的列表里没有它——要勾的是启动它的「Terminal」。勾完把「Terminal」完全退出再打开（关窗口不算），然后重跑。'],
    ['NeedsPermission', null, '双击 Control 需要「输入监控」权限。授权后不用重启，当场生效。'],
    ['Unsupported', null, '这个平台还没有全局手势，请用窗口内的 Ctrl+Shift+Space。'],
  ] as const)('%s with %s', (status, target, text) => {
    expect(hotkeyStatusText(status, target)).toBe(text);
  });
});

let unmount: (() => Promise<void>) | null = null;
afterEach(async () => {
  await unmount?.();
  unmount = null;
  vi.useRealTimers();
});

const samplePng = () => new File([new Uint8Array([137, 80, 78, 71])], 'sample.png', { type: 'image/png' });

async function renderLab(core: ReturnType<typeof fakeTransport>, loadSample: () => Promise<File> = async () => samplePng()) {
  void core;
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  await act(async () => root.render(<CaptureLabPage loadSample={loadSample} />));
  await settle();
  unmount = async () => {
    await act(async () => root.unmount());
    container.remove();
  };
  const button = (text: string) => [...container.querySelectorAll('button')].find((b) => b.textContent === text) as HTMLButtonElement | undefined;
  return {
    container,
    button,
    phase: () => container.querySelector('.capsule-lab-phase')?.textContent,
    capsule: () => container.querySelector('[role="dialog"][aria-label="捕获"]'),
    async click(text: string) {
      const b = button(text);
      if (!b) throw new Error(`no button ${text}`);
      await act(async () => b.click());
      await settle();
    },
    /** A click while the clock is faked: time moves only when the test says so. */
    async press(text: string) {
      const b = button(text);
      if (!b) throw new Error(`no button ${text}`);
      await act(async () => b.click());
      await act(async () => vi.advanceTimersByTimeAsync(0));
    },
    async key(target: EventTarget, init: KeyboardEventInit) {
      const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      await act(async () => target.dispatchEvent(event));
      await settle();
      return event;
    },
  };
}

const gestureCore = (status: string, target: string | null = null) =>
  fakeTransport({
    hotkey_status: () => status,
    hotkey_permission_target: () => target,
    request_hotkey_permission: () => null,
  });

describe('the capture lab', () => {
  it('Ctrl+Shift+Space toggles the capsule even from a text field; letters go in only while it is open', async () => {
    const page = await renderLab(gestureCore('Unsupported'));
    expect(page.capsule()).toBeNull();
    const typed = await page.key(document.body, { key: 'a', code: 'KeyA' });
    expect(typed.defaultPrevented).toBe(false);
    expect(page.phase()).toBe('阶段 hidden');

    const field = document.createElement('input');
    document.body.append(field);
    const toggle = await page.key(field, { key: ' ', code: 'Space', ctrlKey: true, shiftKey: true });
    expect(toggle.defaultPrevented).toBe(true);
    expect(page.capsule()).not.toBeNull();

    const inField = await page.key(field, { key: 'x', code: 'KeyX' });
    expect(inField.defaultPrevented).toBe(false);
    await page.key(document.body, { key: '记', code: 'KeyJ' });
    await page.key(document.body, { key: 'b', code: 'KeyB', ctrlKey: true });
    expect(page.container.querySelector('textarea')?.value).toBe('记');
    expect(page.phase()).toBe('阶段 composing');
    field.remove();

    await page.click('开/关胶囊（Ctrl+Shift+Space）');
    expect(page.capsule()).toBeNull();
  });

  it('the chord is Ctrl+Shift+Space and nothing else: Alt+Space belongs to the window manager', () => {
    const chord = (over: Partial<KeyboardEvent>) =>
      capsuleToggleChord({ ctrlKey: true, shiftKey: true, altKey: false, metaKey: false, code: 'Space', ...over });
    expect([
      chord({}),
      chord({ ctrlKey: false, shiftKey: false, altKey: true }),
      chord({ shiftKey: false }),
      chord({ ctrlKey: false }),
      chord({ altKey: true }),
      chord({ metaKey: true }),
      chord({ code: 'KeyS' }),
    ]).toEqual([true, false, false, false, false, false, false]);
  });

  it('the fail button shows its state and 重置 restores it; a missing sample image stops the sample run', async () => {
    const page = await renderLab(gestureCore('Unsupported'), async () => Promise.reject(new Error('404')));
    await page.click('让下一次失败');
    expect(page.button('下一次会失败 ✓')?.getAttribute('aria-pressed')).toBe('true');
    await page.click('重置');
    expect(page.button('让下一次失败')?.getAttribute('aria-pressed')).toBe('false');

    await page.click('跑一遍样例捕获');
    expect(page.phase()).toBe('阶段 composing · 样例截图没读出来，刷新一下再试。');
    expect(page.container.querySelector('[aria-label="停止听写"]')).toBeNull();
  });

  it('a sample run adds the image and then dictates the sentence; a result can be pinned and edited', async () => {
    const page = await renderLab(gestureCore('Unsupported'));
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame'] });
    expect(page.button('钉到角落')?.disabled).toBe(true);
    await page.press('跑一遍样例捕获');
    await act(async () => vi.advanceTimersByTimeAsync(20));
    expect(page.phase()).toBe('阶段 composing · 正在听');
    await act(async () => vi.advanceTimersByTimeAsync(3_000));
    expect(page.container.querySelector('textarea')?.value).toBe('帮我把这个记一下');
    expect(page.container.querySelector('[aria-label="移除 sample.png"]')).not.toBeNull();

    // Send, wait for the analysis, confirm: the result is there.
    const send = [...page.container.querySelectorAll('button')].find((b) => /发送|提交/.test(b.getAttribute('aria-label') ?? b.textContent ?? ''));
    expect(send).toBeDefined();
    await act(async () => send!.click());
    await act(async () => vi.advanceTimersByTimeAsync(2_000));
    const confirm = [...page.container.querySelectorAll('button')].find((b) => b.textContent?.startsWith('确认创建'));
    if (!confirm) {
      // Unfocused, the review stays on the pill: open it.
      const pill = [...page.container.querySelectorAll('button')].find((b) => b.textContent?.includes('待确认'));
      await act(async () => pill!.click());
    }
    const confirmNow = [...page.container.querySelectorAll('button')].find((b) => b.textContent?.startsWith('确认创建'));
    await act(async () => confirmNow!.click());
    await act(async () => vi.advanceTimersByTimeAsync(1_000));
    expect(page.phase()).toContain(' · 已有结果');

    await page.press('钉到角落');
    const sticky = page.container.querySelector<HTMLElement>('article.desk-sticky')!;
    expect(sticky).not.toBeNull();
    expect([sticky.style.left, sticky.style.top]).toEqual(['1000px', '40px']);
    const title = sticky.querySelector<HTMLElement>('.desk-sticky-title')!;
    expect(sticky.getAttribute('aria-label')).toBe(`桌面便签：${title.textContent}`);

    await act(async () => title.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
    const input = sticky.querySelector<HTMLInputElement>('input[aria-label="便签标题"]')!;
    expect(document.activeElement).toBe(input);
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, '   ');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await act(async () => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(page.container.querySelector('.desk-sticky-title')?.textContent).toBe(title.textContent);

    await act(async () => page.container.querySelector<HTMLElement>('.desk-sticky-title')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
    const again = page.container.querySelector<HTMLInputElement>('input[aria-label="便签标题"]')!;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(again, '  新标题 ');
      again.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await act(async () => again.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(page.container.querySelector('article.desk-sticky')?.getAttribute('aria-label')).toBe('桌面便签：新标题');

    await page.press('收起');
    expect(page.container.querySelector('article.desk-sticky')?.getAttribute('data-collapsed')).toBe('true');
    await page.press('取消固定');
    expect(page.container.querySelector('article.desk-sticky')).toBeNull();
  });

  it('the gesture line follows the status, and asking for the permission reads it again or shows why not', async () => {
    const core = gestureCore('NeedsPermission', 'Terminal');
    const page = await renderLab(core);
    const row = () => page.container.querySelector('.lab-hotkey-row');
    expect(row()?.textContent).toContain('要勾的是启动它的「Terminal」');

    core.handlers.hotkey_status = () => 'Listening';
    await page.click('去授权');
    expect(core.names().filter((n) => n === 'request_hotkey_permission')).toHaveLength(1);
    expect(row()?.textContent).toBe('在任何应用里双击 Control 都能唤出捕获胶囊。');

    await act(async () => core.transport.emit(hotkeyStatusEvent, 'NeedsPermission'));
    await settle();
    core.handlers.request_hotkey_permission = () => {
      throw { code: 'internal', message: '系统没给权限', retryable: false };
    };
    core.handlers.hotkey_status = () => {
      throw new Error('gone');
    };
    core.handlers.hotkey_permission_target = () => {
      throw new Error('gone');
    };
    await page.click('去授权');
    expect(row()?.textContent).toBe('这个平台还没有全局手势，请用窗口内的 Ctrl+Shift+Space。系统没给权限');
  });
});
