// The capture page's layout read back as geometry in Chromium against the
// real core: the error line in a panel that last held a pill, the question
// card's key hint, the attachment badges beside their glyphs, and the peek
// over the pill form while the page's window grows the way the panel's does.

import type { Page, Request } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-capture-layout-', { hostPages: ['tests/browser/hosts/captureError.html'] });
const shots = process.env.TOLVIK_CAPTURE_SHOTS;

const shot = async (page: Page, name: string) => {
  if (shots) await page.screenshot({ path: `${shots}/${name}.png`, omitBackground: true });
};

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The client rectangles of every element matching `selector`, one list per element. */
const rectsOf = (page: Page, selector: string) =>
  page.evaluate(
    (s) =>
      [...document.querySelectorAll(s)].map((e) =>
        [...e.getClientRects()].map((r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom })),
      ),
    selector,
  );

const overlaps = (a: Box, b: Box) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const inside = (a: Box, outer: Box) =>
  a.left >= outer.left - 0.5 && a.right <= outer.right + 0.5 && a.top >= outer.top - 0.5 && a.bottom <= outer.bottom + 0.5;

/** The sizes the page asked the panel window for, in order. */
function resizeRequests(page: Page): { width: number; height: number }[] {
  const asked: { width: number; height: number }[] = [];
  page.on('request', (request: Request) => {
    // A host page calls as the main window, which may resize the panel too.
    if (request.url().endsWith('/resize_capture_window')) asked.push(request.postDataJSON());
  });
  return asked;
}

async function openCapture(page: Page): Promise<void> {
  const stream = page.waitForResponse((r) => r.url().includes('/events?window=capture'), { timeout: 15_000 });
  await page.goto(`${core.base()}/capture.html`);
  await stream;
  await page.getByRole('dialog', { name: '捕获' }).waitFor();
}

describe('the capture page keeps its shapes', () => {
  it('the error line keeps the capsule width in a 112 px panel, its text and button each on one line', async () => {
    const page = await core.newPage();
    const asked = resizeRequests(page);
    await page.setViewportSize({ width: 112, height: 60 });
    await page.goto(`${core.base()}/tests/browser/hosts/captureError.html`);
    await page.getByRole('button', { name: '弄坏它' }).click();
    const line = page.getByRole('alert');
    await line.getByText('出了点问题，这一页需要重新载入。').waitFor();
    const [box] = await rectsOf(page, '.page-error');
    expect(box).toHaveLength(1);
    expect(box![0]!.right - box![0]!.left).toBe(660);
    for (const part of ['.page-error-text', '.page-error-reload']) {
      const [rects] = await rectsOf(page, part);
      expect(rects, part).toHaveLength(1);
      expect(inside(rects![0]!, box![0]!), part).toBe(true);
    }
    const [button] = await rectsOf(page, '.page-error-reload');
    expect(button![0]!.right - button![0]!.left).toBeGreaterThan(button![0]!.bottom - button![0]!.top);
    // The window is asked for the line's own size.
    await expect.poll(() => asked.at(-1)?.width).toBe(660);
    await page.setViewportSize({ width: 680, height: 80 });
    await shot(page, 'capture-page-error');
    await page.close();
  });

  it('the question card reads its key hint in three unbroken parts', async () => {
    const page = await core.newPage();
    await openCapture(page);
    const composer = page.locator('textarea.composer-text');
    await composer.fill('问我 幽灵卡的细节');
    await composer.press('Control+Enter');
    const aside = page.locator('.question-aside');
    await aside.waitFor({ timeout: 10_000 });
    await expect(aside.textContent()).resolves.toBe('↑↓ 选一个　·　←→ 换一题　·　Enter 就是它');
    // Each part lies on one line: its boxes' tops lie within a few pixels of
    // each other, far less than a line.
    const parts = await rectsOf(page, '.question-key');
    const spread = (rects: Box[]) => Math.max(...rects.map((r) => r.top)) - Math.min(...rects.map((r) => r.top));
    expect(parts).toHaveLength(3);
    for (const rects of parts) expect(spread(rects)).toBeLessThan(4);
    const [asideBox] = await rectsOf(page, '.question-aside');
    for (const [rect] of parts) expect(inside(rect!, asideBox![0]!)).toBe(true);
    await shot(page, 'question-key-hint');
    await page.close();
  });

  it('index badges leave the file glyphs free, in the composer tray and in the compact summary', async () => {
    const page = await core.newPage();
    await openCapture(page);
    const files = ['dump.bin', 'notes.txt', 'report.final.docx', 'README', 'data.json'].map((name) => ({
      name,
      mimeType: 'application/octet-stream',
      buffer: Buffer.from(name),
    }));
    await page.locator('input[type="file"]').setInputFiles(files);
    await expect.poll(() => page.locator('.attachment-thumb').count()).toBe(5);

    /** Each face's badge and glyph, which must not meet and must stay on the face. */
    const checkFaces = async (scope: string) => {
      const faces = await rectsOf(page, `${scope} .attachment-thumb-face`);
      const badges = await rectsOf(page, `${scope} .attachment-index`);
      const glyphs = await rectsOf(page, `${scope} .attachment-glyph`);
      expect(faces).toHaveLength(5);
      expect(badges).toHaveLength(5);
      expect(glyphs).toHaveLength(5);
      faces.forEach(([face], i) => {
        const [badge] = badges[i]!;
        const [glyph] = glyphs[i]!;
        expect(overlaps(badge!, glyph!), `${scope} #${i + 1}`).toBe(false);
        expect(inside(badge!, face!), `${scope} badge #${i + 1}`).toBe(true);
        expect(inside(glyph!, face!), `${scope} glyph #${i + 1}`).toBe(true);
      });
    };
    await checkFaces('.composer');

    await page.getByRole('button', { name: '提交' }).click();
    await page.locator('.review-panel').waitFor({ timeout: 15_000 });
    await expect(page.locator('.attachment-thumbs-compact .attachment-glyph').allTextContents()).resolves.toEqual([
      'BIN',
      'TXT',
      'DOCX',
      '·',
      'JSON',
    ]);
    await checkFaces('.attachment-thumbs-compact');
    await shot(page, 'compact-attachments');
    await page.close();
  });

  it('the peek over the pill form stays while the pointer rests on the pills, as the window grows upward about its centre', async () => {
    const page = await core.newPage();
    // The panel window, as the shell moves it: every size the page asks for
    // keeps the window's bottom edge and centre on the screen, and the
    // pointer stays where it is on the screen, so the page sees it at a new
    // place of its own.
    const screen = { centre: 960, bottom: 1100 };
    const window_ = { x: 0, y: 0, width: 0, height: 0 };
    const pointer = { x: -1, y: -1 };
    let pointerOnScreen = false;
    await page.route('**/call/capture/resize_capture_window', async (route) => {
      const { width, height } = route.request().postDataJSON() as { width: number; height: number };
      Object.assign(window_, { x: Math.round(screen.centre - width / 2), y: screen.bottom - height, width, height });
      await page.setViewportSize({ width, height });
      if (pointerOnScreen) await page.mouse.move(pointer.x - window_.x, pointer.y - window_.y);
      await route.continue();
    });
    const restAt = async (clientX: number, clientY: number) => {
      pointer.x = window_.x + clientX;
      pointer.y = window_.y + clientY;
      pointerOnScreen = true;
      await page.mouse.move(clientX, clientY, { steps: 3 });
    };
    /** Whether the window holds the whole page, and the pointer has seen its last move. */
    const settled = () =>
      page.evaluate(() => {
        const root = document.querySelector('.capture-root')!.getBoundingClientRect();
        return Math.abs(root.width - window.innerWidth) <= 1 && Math.abs(root.height - window.innerHeight) <= 1;
      });
    const frames = () => page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));
    const underPointer = () =>
      page.evaluate(
        ({ x, y }) => {
          const at = document.elementFromPoint(x, y);
          return at?.closest('.receipt-peek') ? 'peek' : at?.closest('.receipt-pills') ? 'pills' : (at?.className ?? null);
        },
        { x: pointer.x - window_.x, y: pointer.y - window_.y },
      );

    await openCapture(page);
    await page.evaluate(() => {
      const log: boolean[] = [];
      (window as unknown as { peekLog: boolean[] }).peekLog = log;
      let open = false;
      new MutationObserver(() => {
        const now = document.querySelector('.receipt-peek') !== null;
        if (now !== open) log.push((open = now));
      }).observe(document.body, { childList: true, subtree: true });
    });
    const peekLog = () => page.evaluate(() => (window as unknown as { peekLog: boolean[] }).peekLog);
    await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
    await page.waitForFunction(() => window.tolvikProbe !== undefined);
    const controls = { delayMs: 100, failNext: false, inboxTimeoutMs: 0, pillDismissMs: 0, highlightMs: 0, previewCount: 0, undoExpired: false, reducedMotion: false };
    await page.evaluate((payload) => window.tolvikProbe!.emit('tolvik://agent-lab-scenario', payload), {
      scenarioId: 'tag-create',
      autoEnabled: true,
      controls,
    });
    const composer = page.locator('textarea.composer-text');
    await expect.poll(() => composer.inputValue()).not.toBe('');
    await composer.press('Control+Enter');
    const pill = page.locator('.receipt-pills .status-pill').filter({ hasText: '建标签「SEC意见」？' });
    await pill.waitFor({ timeout: 10_000 });
    await expect(page.locator('.receipt-confirm').count()).resolves.toBe(0);
    await expect.poll(settled).toBe(true);
    const small = { ...window_ };

    const box = (await pill.boundingBox())!;
    await restAt(box.x + box.width / 2, box.y + box.height / 2);
    await page.locator('.receipt-peek').waitFor();
    await expect.poll(settled).toBe(true);
    await frames();
    // The window grew upward by the peek, about the same centre and bottom;
    // the pointer rests on the pills, and the peek stays.
    expect(window_.height).toBeGreaterThan(small.height);
    await expect(underPointer()).resolves.toBe('pills');
    await expect(peekLog()).resolves.toEqual([true]);
    await shot(page, 'peek-over-pill-form');

    // Up onto the peek, across the gap: it stays.
    const peekBox = (await page.locator('.receipt-peek').boundingBox())!;
    await restAt(peekBox.x + peekBox.width / 2, peekBox.y + peekBox.height / 2);
    await frames();
    await expect(underPointer()).resolves.toBe('peek');
    await expect(peekLog()).resolves.toEqual([true]);

    // Off the panel: it closes and the window goes back to the pill.
    await restAt(1, 1);
    await page.locator('.receipt-peek').waitFor({ state: 'detached' });
    await expect.poll(settled).toBe(true);
    expect(window_.height).toBe(small.height);
    await expect(peekLog()).resolves.toEqual([true, false]);
    // A resize the page sent while closing must not move a pointer on a closed page.
    await page.unrouteAll({ behavior: 'ignoreErrors' });
    await page.close();
  });
});
