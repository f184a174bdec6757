// The record body editor in Chromium against the real core: typed Markdown,
// a mention picked from the menu, the body and its mention link read back
// through the core, and leaving without an edit writes nothing.

import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import type { Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-editor-');
const uiDir = fileURLToPath(new URL('../..', import.meta.url));
const hostDir = mkdtempSync(join(tmpdir(), 'tolvik-editor-host-'));
const shots = process.env.TOLVIK_SCREENSHOTS ?? hostDir;

beforeAll(async () => {
  await build({
    root: uiDir,
    configFile: false,
    logLevel: 'warn',
    plugins: [react()],
    // Under the test runner the JSX is compiled for React's development build.
    define: { 'process.env.NODE_ENV': JSON.stringify('development') },
    build: {
      outDir: hostDir,
      emptyOutDir: true,
      target: 'es2022',
      lib: { entry: join(uiDir, 'tests/browser/editorHost/host.tsx'), formats: ['es'], fileName: () => 'host.js' },
    },
  });
}, 120_000);

afterAll(() => {
  if (shots === hostDir) rmSync(hostDir, { recursive: true, force: true });
});

const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);

interface StoredItem {
  body: string;
  updatedAt: string;
}

const createTask = (title: string, projectId: string | null, body = '') =>
  call<string>('create_item', {
    item: { projectId, kind: 'todo', title, body, ord: 1 },
    now: '2026-08-01T09:00',
  });

/** The host page for one record, served beside the built pages so it calls the same core. */
async function openHost(id: string): Promise<{ page: Page; saves: () => number; problems: string[] }> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  let saves = 0;
  page.on('request', (request) => {
    if (request.url().endsWith('/call/main/save_item')) saves++;
  });
  const css = readdirSync(hostDir).filter((f) => f.endsWith('.css'));
  await page.route('**/editor-host/**', async (route) => {
    const name = new URL(route.request().url()).pathname.split('/').pop() ?? '';
    if (name === 'index.html') {
      const links = css.map((f) => `<link rel="stylesheet" href="/editor-host/${f}">`).join('');
      await route.fulfill({
        contentType: 'text/html; charset=utf-8',
        body: `<!doctype html><html lang="zh-CN"><head><meta charset="utf-8">${links}</head><body><script type="module" src="/editor-host/host.js"></script></body></html>`,
      });
    } else {
      await route.fulfill({
        contentType: name.endsWith('.css') ? 'text/css' : 'text/javascript',
        body: readFileSync(join(hostDir, name)),
      });
    }
  });
  await page.goto(`${core.base()}/editor-host/index.html?id=${id}`);
  try {
    await page.locator('.ProseMirror').waitFor();
  } catch (error) {
    throw new Error(`the host page shows no editor: ${problems.join('; ')}\n${await page.content()}`, { cause: error });
  }
  expect(problems).toEqual([]);
  return { page, saves: () => saves, problems };
}

describe('the body editor against the core', () => {
  it('types a heading, a list, bold after Chinese text and a mention, and the core keeps the body and the link', async () => {
    const projectId = await call<string>('create_project', { name: '工作', folderId: null, now: '2026-08-01T09:00' });
    const target = await createTask('预算表', projectId);
    const id = await createTask('写周报', projectId);
    const { page, saves } = await openHost(id);
    const editor = page.locator('.ProseMirror');

    await editor.click();
    await page.keyboard.type('# 本周');
    await page.keyboard.press('Enter');
    await page.keyboard.type('- 第一条');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.keyboard.type('中文**加粗**，见 @预算');
    const menu = page.getByRole('listbox', { name: '提及' });
    await expect.poll(() => menu.getByRole('option').allTextContents()).toEqual(['预算表工作']);
    await page.screenshot({ path: join(shots, 'body-editor-mention.png') });
    await page.keyboard.press('Enter');
    await expect.poll(() => menu.count()).toBe(0);

    // The block menu and the selection toolbar, for the picture.
    await page.keyboard.type('/');
    await page.getByRole('listbox', { name: '插入块' }).waitFor();
    await page.screenshot({ path: join(shots, 'body-editor-blocks.png') });
    await page.keyboard.press('Backspace');
    await editor.locator('h1').dblclick();
    await page.getByRole('toolbar', { name: '文字样式' }).waitFor();
    await page.screenshot({ path: join(shots, 'body-editor-toolbar.png') });
    // The link field refuses a script address and stores nothing.
    await page.getByRole('button', { name: '加链接' }).click();
    await page.getByLabel('网址').fill('javascript:alert(1)');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.getByRole('alert').textContent()).toBe('只能链接 http、https、mailto 或 tolvik 地址。');
    await page.screenshot({ path: join(shots, 'body-editor-link-refused.png') });
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByLabel('网址').count()).toBe(0);

    expect(saves()).toBe(0);
    await page.locator('#elsewhere').click();
    const href = `tolvik://task/${target}`;
    const expected = `# 本周\n\n- 第一条\n\n中文**加粗**，见 [预算表](${href}) `;
    await expect.poll(async () => (await call<StoredItem>('get_item', { id })).body).toBe(expected);
    expect(saves()).toBe(1);

    const links = await call<{ outgoing: { toKind: string; toId: string; kind: string }[] }>('list_item_links', { itemId: id });
    expect(links.outgoing).toEqual([expect.objectContaining({ toId: target, kind: 'mentions' })]);

    // A press on the mention follows it inside the page.
    await editor.getByText('预算表').click();
    await expect.poll(() => page.evaluate(() => window.followedLinks)).toEqual([href]);
    await page.close();
  });

  it('leaving without an edit writes nothing, even a body the editor would write differently', async () => {
    const body = '* 甲\n3. 乙\n\n\n\n丙';
    const id = await createTask('不动它', null, body);
    const before = await call<StoredItem>('get_item', { id });
    const changes = (await call<{ targetId: string }[]>('list_changes', {})).filter((c) => c.targetId === id).length;
    const { page, saves } = await openHost(id);

    await page.locator('.ProseMirror').click();
    await page.keyboard.press('End');
    await page.locator('#elsewhere').click();
    await page.locator('.ProseMirror').click();
    await page.locator('#elsewhere').click();
    // Give a save that should not happen the time to arrive.
    await page.waitForTimeout(300);

    expect(saves()).toBe(0);
    const after = await call<StoredItem>('get_item', { id });
    expect(after).toEqual(before);
    expect((await call<{ targetId: string }[]>('list_changes', {})).filter((c) => c.targetId === id)).toHaveLength(changes);
    await page.close();
  });

  it('offers no nested list, and keeps indented lines stored elsewhere as they were', async () => {
    // Tab in any item of a bullet or numbered list does not indent it and raises no page error:
    // it leaves the editor, which commits the list as typed.
    const cases = [
      { list: '- ', item: 1, body: '- 父项\n- 子项\n- 三项' },
      { list: '- ', item: 0, body: '- 父项\n- 子项\n- 三项' },
      { list: '1. ', item: 2, body: '1. 父项\n2. 子项\n3. 三项' },
    ];
    for (const { list, item, body } of cases) {
      const id = await createTask('列表', null);
      const { page, problems } = await openHost(id);
      const editor = page.locator('.ProseMirror');
      await editor.click();
      await page.keyboard.type(`${list}父项`);
      await page.keyboard.press('Enter');
      await page.keyboard.type('子项');
      await page.keyboard.press('Enter');
      await page.keyboard.type('三项');
      await editor.locator('li').nth(item).click();
      await page.keyboard.press('Home');
      await page.keyboard.press('Tab');
      await expect.poll(async () => (await call<StoredItem>('get_item', { id })).body, { message: `Tab in item ${item} of ${list}` }).toBe(body);
      await expect(editor.locator('li li').count()).resolves.toBe(0);
      expect(problems, `Tab in item ${item} of ${list}`).toEqual([]);
      await page.close();
    }

    const stored = '- 父项\n  - 子项\n  - 子项二\n\n段落';
    const other = await createTask('别处写的', null, stored);
    const host = await openHost(other);
    const again = host.page.locator('.ProseMirror');
    await expect(again.locator('li').count()).resolves.toBe(1);
    await again.getByText('段落').click();
    await host.page.keyboard.press('End');
    await host.page.keyboard.type('改');
    await host.page.locator('#elsewhere').click();
    await expect.poll(async () => (await call<StoredItem>('get_item', { id: other })).body).toBe('- 父项\n  - 子项\n  - 子项二\n\n段落改');
    await host.page.screenshot({ path: join(shots, 'body-editor-indented-lines.png') });
    await host.page.close();
  });

  it('a link made in the editor reopens pointing where it was made to', async () => {
    const id = await createTask('链接', null, '水星\n\n报告');
    const { page } = await openHost(id);
    const editor = page.locator('.ProseMirror');
    const link = async (paragraph: number, address: string) => {
      await editor.locator('p').nth(paragraph).dblclick();
      await page.getByRole('button', { name: '加链接' }).click();
      await page.getByLabel('网址').fill(address);
      await page.keyboard.press('Enter');
    };
    await link(0, 'https://en.wikipedia.org/wiki/Mercury_(planet)');
    await link(1, 'example.com/my report.pdf');
    await page.locator('#elsewhere').click();
    const mercury = 'https://en.wikipedia.org/wiki/Mercury_%28planet%29';
    const report = 'https://example.com/my%20report.pdf';
    await expect.poll(async () => (await call<StoredItem>('get_item', { id })).body).toBe(`[水星](${mercury})\n\n[报告](${report})`);
    await page.close();

    const reopened = await openHost(id);
    const anchors = reopened.page.locator('.ProseMirror a');
    await expect.poll(() => anchors.evaluateAll((as) => as.map((a) => [a.textContent, a.getAttribute('href')]))).toEqual([
      ['水星', mercury],
      ['报告', report],
    ]);
    await expect(reopened.page.locator('.ProseMirror').textContent()).resolves.toBe('水星报告');
    await reopened.page.close();
  });

  it('a body of 20,000 lines is edited in pieces and saved whole', async () => {
    const lines = Array.from({ length: 20_000 }, (_, i) => `第 ${i + 1} 行`);
    const body = lines.join('\n');
    const id = await createTask('长正文', null, body);
    const { page } = await openHost(id);
    const editors = page.locator('.ProseMirror');
    // Only the pieces near the window are editors.
    await expect.poll(() => editors.count()).toBeGreaterThan(0);
    expect(await editors.count()).toBeLessThan(20);
    // Typed into the first line and the last: the body saved is the whole body with both, nothing else changed.
    const storedWithout = async (...typed: string[]) => {
      const stored = (await call<StoredItem>('get_item', { id })).body;
      return typed.every((t) => stored.split(t).length === 2) ? typed.reduce((b, t) => b.replace(t, ''), stored) : null;
    };
    await editors.first().click({ position: { x: 40, y: 8 } });
    await page.keyboard.type('开头');
    await page.locator('#elsewhere').click();
    await expect.poll(() => storedWithout('开头')).toBe(body);
    expect((await call<StoredItem>('get_item', { id })).body.split('\n')[0]).toContain('开头');
    // Scrolled to the end, the last piece is an editor too and takes typing.
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    const last = page.locator('.ProseMirror', { hasText: '第 20000 行' });
    await last.waitFor();
    const box = (await last.boundingBox())!;
    await last.click({ position: { x: 40, y: box.height - 8 } });
    await page.keyboard.type('完');
    await page.locator('#elsewhere').click();
    await expect.poll(() => storedWithout('开头', '完')).toBe(body);
    expect((await call<StoredItem>('get_item', { id })).body.split('\n').at(-1)).toContain('完');
    await page.close();
  });
});
