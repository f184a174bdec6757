// The agent lab and the capture page open at once in Chromium against the
// real core: a scenario played in the lab reaches the capture page through
// the driver, its receipt is confirmed and undone there, and the "acted"
// payload comes back to the main page's activity list.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-agent-lab-browser-');
const shots = process.env.TOLVIK_AGENT_LAB_SHOTS;

/** Opens a page and waits until the driver has taken its event stream. */
async function open(path: string, label: 'main' | 'capture', problems: string[]): Promise<Page> {
  const page = await core.newPage();
  page.on('pageerror', (error) => problems.push(`${path}: ${error.message}`));
  const stream = page
    .waitForResponse((r) => r.url().includes(`/events?window=${label}`))
    .catch((error: Error) => {
      throw new Error(`${path} never opened its event stream (/events?window=${label}): ${error.message}`);
    });
  await page.goto(`${core.base()}${path}`);
  await stream;
  await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
  await page.waitForFunction(() => window.tolvikProbe !== undefined);
  return page;
}

/** Every agent-trace payload the main page hears from now on. */
async function hearTraces(main: Page): Promise<() => Promise<unknown[]>> {
  await main.evaluate(() => {
    const seen: unknown[] = [];
    (window as unknown as { traces: unknown[] }).traces = seen;
    return window.tolvikProbe!.listen('tolvik://agent-trace', (e) => void seen.push(e.payload)).then(() => undefined);
  });
  return () => main.evaluate(() => (window as unknown as { traces: unknown[] }).traces);
}

/** What the capture page sends: the agent-lab scenarios it hears. */
async function hearScenarios(capture: Page): Promise<() => Promise<unknown[]>> {
  await capture.evaluate(() => {
    const seen: unknown[] = [];
    (window as unknown as { scenarios: unknown[] }).scenarios = seen;
    return window.tolvikProbe!.listen('tolvik://agent-lab-scenario', (e) => void seen.push(e.payload)).then(() => undefined);
  });
  return () => capture.evaluate(() => (window as unknown as { scenarios: unknown[] }).scenarios);
}

const defaults = {
  delayMs: 600,
  failNext: false,
  inboxTimeoutMs: 0,
  pillDismissMs: 0,
  highlightMs: 0,
  previewCount: 0,
  undoExpired: false,
  reducedMotion: false,
};

describe('the agent lab plays scenarios in the capture page', () => {
  it('"tag-create" and "field-recurring": the card, confirm, the pill and undo; the acted payloads reach the activity list', async () => {
    const problems: string[] = [];
    const main = await open('/agent/lab', 'main', problems);
    await main.getByRole('heading', { name: 'Agent 交互场景' }).waitFor();
    const traces = await hearTraces(main);
    const capture = await open('/capture.html', 'capture', problems);
    await capture.getByRole('dialog', { name: '捕获' }).waitFor();
    const scenarios = await hearScenarios(capture);
    const calls: string[] = [];
    main.on('request', (r) => {
      const match = /\/call\/main\/([a-z_]+)$/.exec(new URL(r.url()).pathname);
      if (match) calls.push(match[1]!);
    });

    const activity = main.locator('.agent-lab-activity');
    await main.getByText('AI 还没动过东西。').waitFor();

    // Played from the lab with the controls at their defaults.
    await main.locator('.agent-lab-scenario').filter({ hasText: '创建标签' }).first().click();
    await expect.poll(scenarios).toEqual([{ scenarioId: 'tag-create', autoEnabled: false, controls: defaults }]);
    await expect.poll(() => calls).toContain('show_capture_window');
    await expect(main.locator('.agent-lab-scenario[aria-current="true"] .agent-lab-scenario-title').textContent()).resolves.toBe('创建标签');

    // The capture page stages its sentence; sending it brings the card.
    const composer = capture.getByRole('textbox').first();
    await expect.poll(() => composer.inputValue()).toBe('建个标签叫 SEC意见');
    await composer.press('Control+Enter');
    const agent = capture.getByRole('dialog', { name: 'Agent' });
    const card = agent.locator('.receipt-confirm');
    await card.locator('.receipt-verb', { hasText: '建标签「SEC意见」？' }).waitFor();
    await card.getByText('SEC意见', { exact: true }).first().waitFor();
    if (shots) {
      await capture.screenshot({ path: `${shots}/receipt-card.png`, omitBackground: true });
    }
    await card.getByRole('button', { name: '确认' }).click();

    const pill = capture.locator('.receipt-pills [role="status"]').filter({ hasText: '建标签「SEC意见」？' });
    await pill.waitFor();
    if (shots) await capture.screenshot({ path: `${shots}/pill.png`, omitBackground: true });
    await expect.poll(traces).toEqual([
      { kind: 'acted', opId: 'op_1', at: expect.any(Number), verb: '建标签「SEC意见」？', entities: [{ id: 'tmp_tag', title: 'SEC意见' }], fadeMs: 0 },
    ]);
    await activity.first().waitFor();
    await expect(activity.first().getAttribute('aria-label')).resolves.toBe('知道了：建标签「SEC意见」？');
    await expect(activity.first().textContent()).resolves.toMatch(/^\d{1,2}:\d{2}建标签「SEC意见」？SEC意见$/);

    await pill.getByRole('button', { name: '撤销', exact: true }).click();
    const undone = capture.locator('.receipt-pills [role="status"]').filter({ hasText: '已撤销' });
    await undone.waitFor();
    await expect(undone.getByRole('button', { name: '撤销', exact: true }).count()).resolves.toBe(0);
    if (shots) await capture.screenshot({ path: `${shots}/undone-pill.png`, omitBackground: true });

    // The second, sent by a main-page script with Auto on and a shorter wait: the
    // scope choice waits for the person even so, since it is no single plain "T1".
    await main.evaluate(() =>
      window.tolvikProbe!.emit('tolvik://agent-lab-scenario', {
        scenarioId: 'field-recurring',
        autoEnabled: true,
        controls: {
          delayMs: 200,
          failNext: false,
          inboxTimeoutMs: 0,
          pillDismissMs: 0,
          highlightMs: 0,
          previewCount: 0,
          undoExpired: false,
          reducedMotion: false,
        },
      }),
    );
    await expect.poll(() => composer.inputValue()).toBe('交房租改到每月 5 号');
    // A new scenario clears the receipts of the last one.
    await expect(capture.locator('.receipt-pills [role="status"]').count()).resolves.toBe(0);
    await capture.getByRole('button', { name: '提交' }).click();
    const scope = agent.locator('.receipt-confirm');
    await scope.locator('.receipt-verb', { hasText: '改哪些？' }).waitFor();
    await expect(scope.getByRole('radio', { name: '只改这个月这次' }).isChecked()).resolves.toBe(true);
    await scope.getByText('9月1日').first().waitFor();
    await scope.getByRole('radio', { name: '今后所有「交房租」' }).check();
    if (shots) await capture.screenshot({ path: `${shots}/scope-card.png`, omitBackground: true });
    await scope.getByRole('button', { name: '确认' }).click();

    const second = capture.locator('.receipt-pills [role="status"]').filter({ hasText: '改哪些？' });
    await second.waitFor();
    await expect.poll(async () => (await traces()).length).toBe(2);
    expect((await traces())[1]).toEqual({
      kind: 'acted',
      opId: 'op_2',
      at: expect.any(Number),
      verb: '改哪些？',
      entities: [{ id: 'itm_rent', title: '交房租' }],
      fadeMs: 0,
    });
    await expect.poll(() => activity.count()).toBe(2);
    await expect(activity.evaluateAll((els) => els.map((el) => el.getAttribute('aria-label')))).resolves.toEqual([
      '知道了：改哪些？',
      '知道了：建标签「SEC意见」？',
    ]);
    await second.getByRole('button', { name: '撤销', exact: true }).click();
    await capture.locator('.receipt-pills [role="status"]').filter({ hasText: '已撤销' }).waitFor();
    // Undo tells the main window nothing more.
    expect(await traces()).toHaveLength(2);

    // The lab marks the scenario the person played last, not the one a script sent.
    await expect(main.locator('.agent-lab-scenario[aria-current="true"] .agent-lab-scenario-title').allTextContents()).resolves.toEqual(['创建标签']);
    if (shots) {
      await main.getByRole('heading', { name: 'Agent 交互场景' }).scrollIntoViewIfNeeded();
      await main.screenshot({ path: `${shots}/agent-lab-top.png` });
      await main.getByRole('heading', { name: '活动记录' }).scrollIntoViewIfNeeded();
      await main.screenshot({ path: `${shots}/agent-lab-activity.png` });
    }
    expect(problems).toEqual([]);
    await capture.close();
    await main.close();
  });
});
