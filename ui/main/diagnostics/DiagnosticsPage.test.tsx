// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeSidebarCore } from '../../tests/fakeSidebarCore';
import { renderPage, settle } from '../../tests/renderPage';
import type { BetaClientInfo } from '../../shared/client';
import type { DiagnosticsServices } from './diagnosticsServices';
import { DiagnosticsPage } from './DiagnosticsPage';
import { BetaApiError, type AiTestAnswer, type TestServiceClient } from './testServiceClient';
import type { DownloadProgress, FoundUpdate, UpdateSource } from './updateSource';

const info: BetaClientInfo = { appVersion: '0.1.0', osVersion: 'Debian GNU/Linux 12', arch: 'x86_64' };

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function services(over: { client?: Partial<TestServiceClient>; updates?: Partial<UpdateSource>; info?: () => Promise<BetaClientInfo> } = {}) {
  const client: TestServiceClient = {
    health: vi.fn(async () => ({ serviceVersion: '2.4.1' })),
    runAiTest: vi.fn(async () => ({ output: '好的', model: 'm-1', latencyMs: 812, requestId: 'req_1' }) as AiTestAnswer),
    ...over.client,
  };
  const updates: UpdateSource = { check: vi.fn(async () => null), relaunch: vi.fn(async () => {}), ...over.updates };
  const s: DiagnosticsServices = {
    clientInfo: over.info ?? (async () => info),
    testService: async () => ({ client, accessToken: 'tok-1' }),
    updates,
  };
  return { services: s, client, updates };
}

let unmount: (() => Promise<void>) | null = null;
afterEach(async () => {
  await unmount?.();
  unmount = null;
});

async function render(s: DiagnosticsServices) {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  await act(async () => root.render(<DiagnosticsPage services={s} />));
  await settle();
  unmount = async () => {
    await act(async () => root.unmount());
    container.remove();
  };
  const button = (text: string) =>
    [...container.querySelectorAll('button')].find((b) => b.textContent === text) as HTMLButtonElement | undefined;
  const panel = (title: string) =>
    [...container.querySelectorAll('section')].find((s) => s.querySelector('h2')?.textContent === title)!;
  return {
    container,
    button,
    panel,
    rows: (title: string) =>
      Object.fromEntries([...panel(title).querySelectorAll('.diagnostics-row')].map((r) => [r.children[0]!.textContent, r.children[1]!.textContent])),
    async click(text: string) {
      const b = button(text);
      if (!b) throw new Error(`no button ${text}`);
      await act(async () => b.click());
      await settle();
    },
    async type(text: string) {
      const area = container.querySelector('textarea')!;
      await act(async () => {
        const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
        setter.call(area, text);
        area.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await settle();
    },
  };
}

describe('diagnostics page', () => {
  it('shows the client information once it is read', async () => {
    const late = deferred<BetaClientInfo>();
    const page = await render(services({ info: () => late.promise }).services);
    expect(page.panel('客户端信息').textContent).toContain('读取中…');
    await act(async () => late.resolve(info));
    await settle();
    expect(page.rows('客户端信息')).toEqual({ 'Tolvik 版本': '0.1.0', 系统: 'Debian GNU/Linux 12', 架构: 'x86_64' });
  });

  it('checks the connection: running, then the version, or the failure with its request id', async () => {
    const answer = deferred<{ serviceVersion: string }>();
    const { services: s, client } = services({ client: { health: vi.fn(() => answer.promise) } });
    const page = await render(s);
    await page.click('检查连接');
    expect(page.button('检查中…')?.disabled).toBe(true);
    await act(async () => answer.resolve({ serviceVersion: '2.4.1' }));
    await settle();
    expect(page.panel('连接测试').textContent).toContain('服务在线，版本 2.4.1');

    client.health = vi.fn(async () => {
      throw new BetaApiError('忙', 'busy', 503, 'req_7');
    });
    await page.click('检查连接');
    expect(page.panel('连接测试').querySelector('[role="alert"]')?.textContent).toBe('忙 请求编号 req_7');
    client.health = vi.fn(async () => {
      throw new BetaApiError('连不上测试服务', 'network_unreachable');
    });
    await page.click('检查连接');
    expect(page.panel('连接测试').querySelector('[role="alert"]')?.textContent).toBe('连不上测试服务');
    expect(page.button('检查连接')?.disabled).toBe(false);
  });

  it('sends the AI test as typed with a fresh request id, and shows what came back', async () => {
    const { services: s, client } = services();
    const page = await render(s);
    expect(page.button('发送')?.disabled).toBe(true);
    await page.type('   ');
    expect(page.button('发送')?.disabled).toBe(true);
    await page.type('  明天开会');
    await page.click('发送');
    await page.click('发送');

    const calls = vi.mocked(client.runAiTest).mock.calls;
    expect(calls).toHaveLength(2);
    expect(calls[0]![0]).toMatchObject({ text: '  明天开会', appVersion: '0.1.0' });
    expect(calls[0]![1]).toBe('tok-1');
    expect(calls[0]![0].clientRequestId).not.toBe(calls[1]![0].clientRequestId);
    const panel = page.panel('真实 AI 测试');
    expect(panel.querySelector('.diagnostics-output')?.textContent).toBe('好的');
    expect(page.rows('真实 AI 测试')).toEqual({ 模型: 'm-1', 耗时: '812 ms', '输入 Token': '未提供', '输出 Token': '未提供', 请求编号: 'req_1' });
  });

  it('shows token counts when the service gives them, and the general failure for anything else', async () => {
    const { services: s, client } = services();
    client.runAiTest = vi.fn(async () => ({ output: 'x', model: 'm', latencyMs: 5, inputTokens: 12, outputTokens: 0, requestId: 'r' }));
    const page = await render(s);
    await page.type('hi');
    await page.click('发送');
    expect(page.rows('真实 AI 测试')).toMatchObject({ '输入 Token': '12', '输出 Token': '0' });
    client.runAiTest = vi.fn(async () => {
      throw new Error('the test service answered without a body');
    });
    await page.click('发送');
    expect(page.panel('真实 AI 测试').querySelector('[role="alert"]')?.textContent).toBe('出了点问题，请重试');
  });
});

describe('update panel', () => {
  function update(over: Partial<FoundUpdate> = {}): FoundUpdate {
    return { version: '0.2.0', notes: '修复若干问题', downloadAndInstall: vi.fn(async () => {}), ...over };
  }

  it('goes from checking to an update, downloads it with progress, and relaunches', async () => {
    const checked = deferred<FoundUpdate | null>();
    let report: (p: DownloadProgress) => void = () => {};
    const finished = deferred<void>();
    const found = update({
      downloadAndInstall: vi.fn((onProgress) => {
        report = onProgress;
        return finished.promise;
      }),
    });
    const { services: s, updates } = services({ updates: { check: vi.fn(() => checked.promise) } });
    const page = await render(s);
    const panel = () => page.panel('更新测试');
    await page.click('检查更新');
    expect(page.button('检查中…')?.disabled).toBe(true);
    await act(async () => checked.resolve(found));
    await settle();
    expect(panel().textContent).toContain('发现新版本 0.2.0');
    expect(panel().querySelector('.diagnostics-notes')?.textContent).toBe('修复若干问题');

    await page.click('下载并安装');
    expect(panel().textContent).toContain('下载中… 已收到 0.0 MB');
    for (const [progress, text] of [
      [{ downloaded: 10_485_760, total: null }, '下载中… 已收到 10.0 MB'],
      [{ downloaded: 10_485_760, total: 20_971_520 }, '下载中… 50%'],
      [{ downloaded: 5, total: 0 }, '下载中… 已收到 0.0 MB'],
    ] as const) {
      await act(async () => report(progress));
      expect(panel().querySelector('p')?.textContent).toBe(text);
    }
    await act(async () => finished.resolve());
    await settle();
    expect(panel().textContent).toContain('0.2.0 已安装，重启后生效。');
    await page.click('重启 Tolvik');
    expect(updates.relaunch).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['no update', async () => null, '已经是最新版本。'],
    ['an unreachable server', async () => Promise.reject({ code: 'io', message: "error sending request for url (x): Couldn't connect to server", retryable: false }), '连不上更新服务，请稍后重试。'],
    ['an older version', async () => Promise.reject({ code: 'io', message: 'the offered version 0.0.9 is not newer than the running 0.1.0', retryable: false }), '更新失败：the offered version 0.0.9 is not newer than the running 0.1.0'],
  ])('a check that finds %s says so and offers the check again', async (_name, check, text) => {
    const page = await render(services({ updates: { check: vi.fn(check) } }).services);
    await page.click('检查更新');
    expect(page.panel('更新测试').textContent).toContain(text);
    expect(page.button('检查更新')).toBeDefined();
    expect(page.button('下载并安装')).toBeUndefined();
  });

  it('a package whose signature fails, and a relaunch that fails, end in their error texts', async () => {
    const found = update({
      downloadAndInstall: vi.fn(async () => Promise.reject({ code: 'io', message: 'the update signature does not match the package', retryable: false })),
    });
    const { services: s, updates } = services({ updates: { check: vi.fn(async () => found) } });
    const page = await render(s);
    await page.click('检查更新');
    await page.click('下载并安装');
    expect(page.panel('更新测试').querySelector('[role="alert"]')?.textContent).toBe(
      '更新包签名校验没通过，已拒绝安装。当前版本没有被改动，可以继续使用。',
    );

    found.downloadAndInstall = vi.fn(async () => {});
    updates.relaunch = vi.fn(async () => Promise.reject(new Error('could not restart: No such file')));
    await page.click('检查更新');
    await page.click('下载并安装');
    await page.click('重启 Tolvik');
    expect(page.panel('更新测试').querySelector('[role="alert"]')?.textContent).toBe('更新失败：could not restart: No such file');
  });
});

describe('the diagnostics route', () => {
  it('Control, Shift and D opens it where there is no Command key', async () => {
    fakeSidebarCore();
    const page = await renderPage('/inbox');
    try {
      await page.key(window, { code: 'KeyD', key: 'D', ctrlKey: true });
      expect(page.path()).toBe('/inbox');
      await page.key(window, { code: 'KeyD', key: 'D', ctrlKey: true, shiftKey: true });
      expect(page.path()).toBe('/beta-diagnostics');
      expect(page.container.querySelector('h1')?.textContent).toBe('内测诊断');
    } finally {
      await page.unmount();
    }
  });
});
