// The main window's page before the application ends, in Chromium against
// the real core: what it holds uncommitted (a body still being typed, one
// whose link field is open, a rename still in its field) is written when the
// shell's quit request comes, and the page says it is ready only once the
// core has answered those writes.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { quitReadyEvent, quitRequestedEvent, type Item } from '../../shared/bindings';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-quit-');
const stored = (id: string) => core.call<Item>('get_item', { id });
const shots = process.env.TOLVIK_SCREENSHOTS;

const readyPath = `/emit/main/${encodeURIComponent(quitReadyEvent)}`;

/** The page's requests and answers of interest, in the order they happened. */
function trail(page: Page): string[] {
  const seen: string[] = [];
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname;
    if (path === readyPath) seen.push('ready');
  });
  page.on('response', (response) => {
    const path = new URL(response.url()).pathname;
    if (path === '/call/main/save_item') seen.push('saved');
  });
  return seen;
}

/** The shell's request, sent as the driver relays events: to every window. */
async function requestQuit(): Promise<void> {
  const sent = await fetch(`${core.base()}/emit/capture/${encodeURIComponent(quitRequestedEvent)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: 'null',
  });
  expect(sent.status).toBe(204);
}

async function openCard(title: string): Promise<{ page: Page; seen: string[]; problems: string[] }> {
  const page = await core.newPage();
  await page.setViewportSize({ width: 1280, height: 820 });
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const seen = trail(page);
  await page.goto(`${core.base()}/inbox`);
  // The page says it takes part before anything is asked of it.
  await expect.poll(() => seen.includes('ready')).toBe(true);
  seen.length = 0;
  await page.getByRole('button', { name: `Show details for note ${title}`, exact: true }).click();
  await page.locator('.ProseMirror').waitFor();
  return { page, seen, problems };
}

type Held = 'typing' | 'linkFieldOpen' | 'renaming';

describe('before the application ends', () => {
  it.each<[Held, { body: string; title: string }]>([
    ['typing', { body: '开头，还没离开', title: '退出前·typing' }],
    ['linkFieldOpen', { body: '开头，还没离开', title: '退出前·linkFieldOpen' }],
    ['renaming', { body: '开头', title: '退出前改的名' }],
  ])('a card %s commits what it holds, and the page is ready only after the answer', async (held, want) => {
    const title = `退出前·${held}`;
    const id = await core.call<string>('create_item', {
      item: { projectId: null, kind: 'note', title, body: '开头', ord: 1 },
      now: '2026-08-01T09:00',
    });
    const { page, seen, problems } = await openCard(title);
    const editor = page.locator('.ProseMirror');
    if (held === 'renaming') {
      await page.getByRole('button', { name: title, exact: true }).click();
      const field = page.getByRole('textbox', { name: `重命名 ${title}` });
      await field.fill(want.title);
    } else {
      await editor.click();
      await page.keyboard.press('Control+End');
      await page.keyboard.type('，还没离开');
      if (held === 'linkFieldOpen') {
        await page.keyboard.press('Shift+Home');
        await page.getByRole('button', { name: '加链接', exact: true }).click();
        await page.getByRole('textbox', { name: '网址' }).waitFor();
      }
    }
    if (shots) await page.screenshot({ path: `${shots}/quit-${held}.png` });
    // Nothing was committed yet.
    expect(seen).toEqual([]);
    expect((await stored(id)).body).toBe('开头');

    await requestQuit();
    await expect.poll(() => seen.includes('ready')).toBe(true);
    expect(seen).toEqual(['saved', 'ready']);
    const kept = await stored(id);
    expect({ body: kept.body, title: kept.title }).toEqual(want);
    expect(problems).toEqual([]);
    await page.close();
  });

  it('a page holding nothing answers at once and writes nothing', async () => {
    const title = '退出前·无事';
    await core.call<string>('create_item', {
      item: { projectId: null, kind: 'note', title, body: '开头', ord: 1 },
      now: '2026-08-01T09:00',
    });
    const { page, seen } = await openCard(title);
    await requestQuit();
    await expect.poll(() => seen.includes('ready')).toBe(true);
    expect(seen).toEqual(['ready']);
    await page.close();
  });
});
