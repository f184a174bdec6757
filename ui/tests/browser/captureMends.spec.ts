// The capture page in Chromium against the real core, driven by keyboard and
// pointer as a person drives it: the question card's keys, a proposal
// corrected by text, receipt cards given values by hand, a scenario played
// after a conversation, the peek's timing, and a page root that failed.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-capture-mends-', { hostPages: ['tests/browser/hosts/pageError.html'] });
const shots = process.env.TOLVIK_CAPTURE_SHOTS;

const controls = {
  delayMs: 100,
  failNext: false,
  inboxTimeoutMs: 0,
  pillDismissMs: 0,
  highlightMs: 0,
  previewCount: 0,
  undoExpired: false,
  reducedMotion: false,
};

/** The capture page with the probe loaded, once its event stream is open. */
async function openCapture(problems: string[]): Promise<Page> {
  const page = await core.newPage();
  page.on('pageerror', (error) => problems.push(error.message));
  const stream = page.waitForResponse((r) => r.url().includes('/events?window=capture'), { timeout: 15_000 });
  await page.goto(`${core.base()}/capture.html`);
  await stream;
  await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
  await page.waitForFunction(() => window.tolvikProbe !== undefined);
  await page.getByRole('dialog', { name: '捕获' }).waitFor();
  return page;
}

/** Stages a scenario as the agent lab does, and sends its sentence. */
async function play(page: Page, scenarioId: string, autoEnabled = false): Promise<void> {
  await page.evaluate(
    (payload) => window.tolvikProbe!.emit('tolvik://agent-lab-scenario', payload),
    { scenarioId, autoEnabled, controls },
  );
  const composer = page.locator('textarea.composer-text');
  await expect.poll(() => composer.inputValue()).not.toBe('');
  await composer.press('Control+Enter');
}

const shot = async (page: Page, name: string) => {
  if (shots) await page.screenshot({ path: `${shots}/${name}.png`, omitBackground: true });
};

/** Whether the focus is in the question card's own answer input. */
const focusInCustomInput = (page: Page) =>
  page.evaluate(() => document.activeElement?.getAttribute('aria-label') === '自己写一个答案');

describe('the capture page, as a person uses it', () => {
  it('the question card: the custom row takes the focus and gives it back to the options', async () => {
    const problems: string[] = [];
    const page = await openCapture(problems);
    const composer = page.locator('textarea.composer-text');
    await composer.fill('问我 幽灵卡的细节');
    await composer.press('Control+Enter');
    const card = page.getByRole('dialog', { name: '需要你定一下' });
    await card.waitFor({ timeout: 10_000 });
    const options = card.getByRole('option');
    await expect.poll(() => options.first().getAttribute('aria-selected')).toBe('true');

    // Up from the first option: the custom row, with the focus in its input.
    await page.keyboard.press('ArrowUp');
    await expect.poll(() => focusInCustomInput(page)).toBe(true);
    await expect(options.first().getAttribute('aria-selected')).resolves.toBe('false');
    // Down again: option 1, and the focus leaves the input.
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => options.first().getAttribute('aria-selected')).toBe('true');
    await expect(focusInCustomInput(page)).resolves.toBe(false);
    // ←/→ page again, and Enter answers on the option.
    await page.keyboard.press('ArrowRight');
    await card.getByText('2 / 3').waitFor();
    await page.keyboard.press('ArrowLeft');
    await card.getByText('1 / 3').waitFor();
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => options.nth(1).getAttribute('aria-selected')).toBe('true');
    await shot(page, 'question-card');
    await page.keyboard.press('Enter');
    await card.getByText('2 / 3').waitFor();
    await card.getByRole('heading', { name: 'Proposal 幽灵卡要不要带「待确认」文字标签？' }).waitFor();
    expect(problems).toEqual([]);
    await page.close();
  });

  it('a proposal under review is corrected by text, and a sentence it cannot read says so', async () => {
    const problems: string[] = [];
    const page = await openCapture(problems);
    await page.locator('input[type="file"]').setInputFiles({ name: 'mail.txt', mimeType: 'text/plain', buffer: Buffer.from('来信') });
    await page.getByRole('button', { name: '提交' }).click();
    const review = page.locator('.review-panel');
    await review.waitFor({ timeout: 15_000 });
    const composer = page.locator('textarea.composer-text');
    await expect(composer.getAttribute('placeholder')).resolves.toBe('继续说可以改');

    await composer.fill('标题改成 周五前回邮件');
    await page.getByRole('button', { name: '改这条' }).click();
    await page.getByText('在改…').waitFor();
    const title = page.locator('.proposal-title').first();
    await expect.poll(() => title.textContent(), { timeout: 10_000 }).toContain('周五前回邮件');
    await expect(title.getAttribute('class')).resolves.toContain('is-highlighted');
    await shot(page, 'proposal-corrected');
    // The review stays; no conversation turn was asked.
    await expect(page.getByRole('dialog', { name: '对话' }).count()).resolves.toBe(0);
    await expect(composer.inputValue()).resolves.toBe('');

    await composer.fill('嗯嗯好的');
    await composer.press('Control+Enter');
    await page.getByRole('alert').filter({ hasText: '这句没听懂，点字段改更快。' }).waitFor({ timeout: 10_000 });
    await expect(review.count()).resolves.toBe(1);
    expect(problems).toEqual([]);
    await page.close();
  });

  it('receipt cards take typed values, candidates and reverts as they are, and a scenario after a conversation shows its card', async () => {
    const problems: string[] = [];
    const page = await openCapture(problems);
    const agent = page.getByRole('dialog', { name: 'Agent' });
    const card = agent.locator('.receipt-confirm');
    const fieldValue = (label: string) => card.getByRole('button', { name: `改${label}` });

    // A conversation first; a scenario played afterwards still shows its card.
    const composer = page.locator('textarea.composer-text');
    await composer.fill('明天下午三点开会');
    await composer.press('Control+Enter');
    const conversation = page.getByRole('dialog', { name: '对话' });
    await conversation.locator('.conversation-reply').first().waitFor({ timeout: 10_000 });
    await play(page, 'tag-create');
    await card.locator('.receipt-verb', { hasText: '建标签「SEC意见」？' }).waitFor({ timeout: 10_000 });
    await expect(conversation.count()).resolves.toBe(0);
    await shot(page, 'scenario-after-conversation');

    // A typed name for a list field is taken as it is.
    await play(page, 'field-people');
    await card.waitFor({ timeout: 10_000 });
    await fieldValue('相关人').click();
    await page.getByRole('dialog', { name: '编辑相关人' }).locator('input').fill('李四');
    await page.keyboard.press('Enter');
    await expect.poll(() => fieldValue('相关人').textContent()).toBe('李四');
    await shot(page, 'card-typed-person');

    // A candidate's value, a list of texts, is its items joined by "、".
    await play(page, 'field-people');
    await expect.poll(() => fieldValue('相关人').textContent()).toBe('王工、小周');
    await fieldValue('相关人').click();
    await page.getByRole('button', { name: '王建国 · 施工队' }).click();
    await expect.poll(() => fieldValue('相关人').textContent()).toBe('王建国（负责）、小周（跟进，新建）');

    await play(page, 'field-tag');
    await fieldValue('标签').waitFor({ timeout: 10_000 });
    await fieldValue('标签').click();
    await page.getByRole('dialog', { name: '编辑标签' }).locator('input').fill('报销');
    await page.keyboard.press('Enter');
    await expect.poll(() => fieldValue('标签').textContent()).toBe('报销');
    await card.getByRole('button', { name: '确认' }).click();
    await page.locator('.receipt-pills [role="status"]').filter({ hasText: '给「续签租约」打标签「财务」？' }).waitFor({ timeout: 10_000 });

    await play(page, 'field-attachment-remove');
    await card.getByRole('button', { name: '还原「附件」' }).click();
    await expect.poll(() => fieldValue('附件').textContent()).toBe('发票-旧.png、发票-新.png');
    await shot(page, 'card-reverted-attachments');

    expect(problems).toEqual([]);
    await page.close();
  });

  it('the peek opens after 400 ms on the pills and closes when the pointer leaves, beside a card and on the pill', async () => {
    const problems: string[] = [];
    const page = await openCapture(problems);
    // Every opening and closing of the peek, with the time it happened.
    await page.evaluate(() => {
      const log: { open: boolean; at: number }[] = [];
      (window as unknown as { peekLog: typeof log }).peekLog = log;
      let open = false;
      document.addEventListener('pointerover', (event) => {
        const onPills = event.target instanceof Element && event.target.closest('.receipt-pills') !== null;
        if (onPills && !open && (window as unknown as { enteredAt?: number }).enteredAt === undefined) {
          (window as unknown as { enteredAt?: number }).enteredAt = performance.now();
        }
      });
      new MutationObserver(() => {
        const now = document.querySelector('.receipt-peek') !== null;
        if (now !== open) log.push({ open: (open = now), at: performance.now() });
      }).observe(document.body, { childList: true, subtree: true });
    });
    const peekLog = () => page.evaluate(() => (window as unknown as { peekLog: { open: boolean; at: number }[] }).peekLog.map((e) => e.open));
    const peek = page.locator('.receipt-peek');
    /** Rests the pointer on the first pill. */
    const restOnPills = async () => {
      await page.evaluate(() => delete (window as unknown as { enteredAt?: number }).enteredAt);
      const box = (await page.locator('.receipt-pills .status-pill').first().boundingBox())!;
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 4 });
    };
    /** Lets the page run two frames, so that a layout change has had its pointer events. */
    const frames = () => page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

    // Three receipts: the last one's card is open, the others are pills beside it.
    await play(page, 'three-at-once');
    await page.locator('.receipt-confirm').waitFor({ timeout: 10_000 });
    await expect.poll(() => page.locator('.receipt-pills .status-pill').count(), { timeout: 10_000 }).toBe(2);
    await restOnPills();
    await peek.waitFor();
    const waited = await page.evaluate(() => {
      const w = window as unknown as { peekLog: { at: number }[]; enteredAt: number };
      return w.peekLog[0]!.at - w.enteredAt;
    });
    // The timer starts as the pointer enters; a timer never fires early.
    expect(waited).toBeGreaterThanOrEqual(399);
    // It stays while the pointer moves over the peek and the pills.
    const peekBox = (await peek.boundingBox())!;
    await page.mouse.move(peekBox.x + peekBox.width / 2, peekBox.y + peekBox.height / 2, { steps: 3 });
    await frames();
    await shot(page, 'peek-beside-card');
    await expect(peekLog()).resolves.toEqual([true]);
    const verb = (await page.locator('.receipt-confirm .receipt-verb').boundingBox())!;
    await page.mouse.move(verb.x + 4, verb.y + verb.height / 2, { steps: 3 });
    await peek.waitFor({ state: 'detached' });
    await frames();
    await expect(peekLog()).resolves.toEqual([true, false]);

    // The pill form: one executed receipt and no card.
    await page.mouse.move(1, 600);
    await play(page, 'tag-create', true);
    await page.locator('.receipt-pills .status-pill').filter({ hasText: '建标签「SEC意见」？' }).waitFor({ timeout: 10_000 });
    await expect(page.locator('.receipt-confirm').count()).resolves.toBe(0);
    await page.evaluate(() => ((window as unknown as { peekLog: unknown[] }).peekLog.length = 0));
    await restOnPills();
    await peek.waitFor();
    await frames();
    await shot(page, 'peek-on-pill');
    await page.mouse.move(1, 600, { steps: 3 });
    await peek.waitFor({ state: 'detached' });
    await frames();
    await expect(peekLog()).resolves.toEqual([true, false]);
    expect(problems).toEqual([]);
    await page.close();
  });

  it('a component that throws leaves the error line and a reload button, not an empty root', async () => {
    const page = await core.newPage();
    await page.goto(`${core.base()}/tests/browser/hosts/pageError.html`);
    await page.getByText('渲染正常').waitFor();
    await page.getByRole('button', { name: '弄坏它' }).click();
    const line = page.getByRole('alert');
    await line.getByText('出了点问题，这一页需要重新载入。').waitFor();
    await shot(page, 'page-error');
    const reloaded = page.waitForEvent('load');
    await line.getByRole('button', { name: '重新载入' }).click();
    await reloaded;
    await page.getByText('渲染正常').waitFor();
    await page.close();
  });
});
