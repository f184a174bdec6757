// The diagnostics page in Chromium against the real core and a loopback
// test service: the core hands the page the service's address, its token
// and a lowered time-out from the driver's environment.

import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';
import { startLoopbackTestService, type LoopbackTestService } from './loopbackTestService';

const token = 'loopback-token';
let service: LoopbackTestService | null = null;

// Before the driver starts, so its environment names the service.
beforeAll(async () => {
  service = await startLoopbackTestService(token);
  process.env.TOLVIK_TEST_SERVICE_URL = `${service.base}/`;
  process.env.TOLVIK_TEST_SERVICE_TOKEN = token;
  // Short enough for the slow service to run out soon, long enough for a
  // page on a loaded machine to hear a quick answer before it does.
  process.env.TOLVIK_TEST_SERVICE_TIMEOUT_MS = '20000';
});
afterAll(async () => {
  await service?.close();
  delete process.env.TOLVIK_TEST_SERVICE_URL;
  delete process.env.TOLVIK_TEST_SERVICE_TOKEN;
  delete process.env.TOLVIK_TEST_SERVICE_TIMEOUT_MS;
});

const core = coreSessionForFile('tolvik-diagnostics-');

async function open(): Promise<Page> {
  const page = await core.newPage();
  await page.setViewportSize({ width: 1280, height: 1000 });
  await page.goto(`${core.base()}/beta-diagnostics`);
  await page.getByRole('heading', { name: '内测诊断' }).waitFor();
  return page;
}

// NAME and VERSION_ID of this machine's os-release, as the core reads them.
function thisSystem(): string {
  const text = readFileSync('/etc/os-release', 'utf8');
  const field = (key: string) => {
    const line = text.split('\n').find((l) => l.startsWith(`${key}=`));
    return line ? line.slice(key.length + 1).replace(/^(["'])(.*)\1$/, '$2').trim() : '';
  };
  return `${field('NAME')} ${field('VERSION_ID')}`;
}

const panel = (page: Page, title: string) => page.locator('section', { has: page.getByRole('heading', { name: title, exact: true }) });

describe('the diagnostics page', () => {
  it('shows the client, checks the connection and sends the AI test', async () => {
    const page = await open();
    await page.getByText('发布彩排用。这一页不在侧边栏里，按 Ctrl+Shift+D 打开。').waitFor();
    const client = panel(page, '客户端信息');
    await client.getByText('Tolvik 版本').waitFor();
    await expect(client.locator('dt').allTextContents()).resolves.toEqual(['Tolvik 版本', '系统', '架构']);
    await expect(client.locator('dd').allTextContents()).resolves.toEqual(['0.1.0', thisSystem(), 'x86_64']);

    await panel(page, '连接测试').getByRole('button', { name: '检查连接' }).click();
    await panel(page, '连接测试').getByText('服务在线，版本 2.4.1').waitFor();

    const ai = panel(page, '真实 AI 测试');
    await ai.getByLabel('测试文字').fill('  明天下午三点过发布流程');
    await ai.getByRole('button', { name: '发送' }).click();
    await ai.getByText('明天 15:00 过发布流程。').waitFor();
    const rows = Object.fromEntries(
      await ai.locator('.diagnostics-row').evaluateAll((els) => els.map((el) => [el.children[0]!.textContent, el.children[1]!.textContent])),
    );
    expect(rows).toEqual({ 模型: 'loopback-1', 耗时: '42 ms', '输入 Token': '未提供', '输出 Token': '9', 请求编号: 'req_ok' });
    const sent = service!.received.at(-1)!;
    expect(sent.authorization).toBe(`Bearer ${token}`);
    expect(sent.contentType).toBe('application/json');
    expect(sent.body).toMatchObject({ text: '  明天下午三点过发布流程', appVersion: '0.1.0' });
    expect((sent.body as { clientRequestId: string }).clientRequestId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);

    const shots = join(fileURLToPath(new URL('../../..', import.meta.url)), 'build', 'screenshots');
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, 'diagnostics.png'), fullPage: true });
  });

  it('opens with Ctrl+Shift+D from another page', async () => {
    const page = await core.newPage();
    await page.goto(`${core.base()}/`);
    await page.getByRole('navigation', { name: 'Main navigation' }).waitFor();
    await page.keyboard.press('Control+Shift+KeyD');
    await page.getByRole('heading', { name: '内测诊断' }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/beta-diagnostics');
  });

  it.each([
    ['slow', '服务没有在时限内回应'],
    ['refuse', '请求太多了 请求编号 req_429'],
    ['no-body', '出了点问题，请重试'],
  ] as const)('a %s service shows %s and the button works again', async (mode, text) => {
    service!.setMode(mode);
    const page = await open();
    const ai = panel(page, '真实 AI 测试');
    await ai.getByLabel('测试文字').fill('测试');
    await ai.getByRole('button', { name: '发送' }).click();
    await expect(ai.getByRole('alert').textContent()).resolves.toBe(text);
    await expect(ai.getByRole('button', { name: '发送' }).isEnabled()).resolves.toBe(true);
    service!.setMode('answer');
  });
});
