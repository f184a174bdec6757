// The capture page in Chromium against the real core: `tolvik-call --http`
// serves the built page and answers its window and capture commands with the
// core's fake platform layer.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-capture-browser-');

interface SeenCall {
  name: string;
  args: unknown;
  answer: unknown;
}

/** The page's calls to the core with their arguments and answers. */
function watchCalls(page: Page): SeenCall[] {
  const seen: SeenCall[] = [];
  page.on('response', async (response) => {
    const match = /\/call\/capture\/([a-z_]+)$/.exec(new URL(response.url()).pathname);
    if (!match) return;
    const args: unknown = response.request().postDataJSON();
    seen.push({ name: match[1]!, args, answer: await response.json().catch(() => null) });
  });
  return seen;
}

describe('the capture page against the core', () => {
  it('shows the dark capsule, sizes the panel to it and takes quotes, files and screenshots', async () => {
    const page = await core.newPage();
    const problems: string[] = [];
    page.on('pageerror', (error) => problems.push(error.message));
    const calls = watchCalls(page);
    await page.goto(`${core.base()}/capture.html`);
    await expect(page.title()).resolves.toBe('Tolvik 捕获');
    const capsule = page.getByRole('dialog', { name: '捕获' });
    await capsule.waitFor();
    const box = await capsule.boundingBox();
    expect(box?.width).toBe(660);
    const background = await capsule.evaluate((el) => getComputedStyle(el).backgroundColor);
    const [r, g, b] = (background.match(/\d+/g) ?? []).map(Number);
    expect(Math.max(r!, g!, b!)).toBeLessThan(64);

    // Without a desktop the driver refuses window commands; the page carries on.
    await expect.poll(() => calls.find((c) => c.name === 'resize_capture_window')?.args).toEqual({ width: 680, height: expect.any(Number) });

    await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
    await page.waitForFunction(() => window.tolvikProbe !== undefined);
    await page.evaluate(() => window.tolvikProbe!.emit('tolvik://selection-text', '合同第三条的付款期限'));
    await page.getByRole('button', { name: '选中的文字，点击展开：合同第三条的付款期限' }).waitFor();

    await page.locator('input[type="file"]').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('买牛奶') });
    await page.getByRole('button', { name: '附件 notes.txt' }).waitFor();

    // A plain browser has no desktop to draw a region on: the page says so in its own words.
    await page.getByRole('button', { name: '截取屏幕区域' }).click();
    await page.getByRole('alert').filter({ hasText: '区域截图只有在 Tolvik 应用里才能用' }).waitFor();
    expect(calls.some((c) => c.name === 'capture_region')).toBe(false);

    await page.getByRole('textbox').fill('先记着');
    await page.keyboard.press('Escape');
    await expect.poll(() => calls.some((c) => c.name === 'hide_capture_window')).toBe(true);
    await expect(page.getByRole('textbox').inputValue()).resolves.toBe('先记着');
    // The panel is never sized to the empty shell around a hidden capsule.
    const widths = calls.filter((c) => c.name === 'resize_capture_window').map((c) => (c.args as { width: number }).width);
    expect(new Set(widths)).toEqual(new Set([680]));
    expect(problems).toEqual([]);
    if (process.env.TOLVIK_CAPTURE_SHOT) await page.screenshot({ path: process.env.TOLVIK_CAPTURE_SHOT, omitBackground: true });
    await page.close();
  });
});
