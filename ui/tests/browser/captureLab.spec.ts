// The capture lab in Chromium against the real core: a sample capture runs
// through the capsule to a result, which is pinned to the desk.

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-capture-lab-');

describe('the capture lab', () => {
  it('runs the sample capture, confirms it and pins the result in the corner', async () => {
    const page = await core.newPage();
    const problems: string[] = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.goto(`${core.base()}/calendar/lab`);
    await page.getByRole('button', { name: '跑一遍样例捕获' }).click();

    const capsule = page.getByRole('dialog', { name: '捕获' });
    await capsule.getByRole('button', { name: '移除 样例邮件截图.png' }).waitFor();
    await expect(capsule.locator('textarea').inputValue()).resolves.toBeDefined();
    await page.waitForFunction(() => document.querySelector<HTMLTextAreaElement>('[role="dialog"] textarea')?.value === '帮我把这个记一下');
    await expect(page.locator('.capsule-lab-phase').textContent()).resolves.toBe('阶段 composing');

    const shots = join(fileURLToPath(new URL('../../..', import.meta.url)), 'build', 'screenshots');
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, 'capture-lab-sample.png') });

    await capsule.locator('.composer-send').click();
    const open = page.getByText(/待确认/);
    const confirm = page.getByRole('button', { name: /^确认创建/ });
    await Promise.race([open.waitFor(), confirm.waitFor()]);
    if (!(await confirm.isVisible())) await open.click();
    await confirm.click();
    await page.locator('.capsule-lab-phase', { hasText: '已有结果' }).waitFor();

    await page.getByRole('button', { name: '钉到角落' }).click();
    const sticky = page.locator('article.desk-sticky');
    await sticky.waitFor();
    const stage = await page.locator('.capsule-lab-stage').boundingBox();
    const box = await sticky.boundingBox();
    expect(Math.round(box!.x - stage!.x)).toBe(Math.round(stage!.width - 280));
    expect(Math.round(box!.y - stage!.y)).toBe(40);
    await expect(page.locator('.lab-hotkey-row').textContent()).resolves.toBeTruthy();
    await page.screenshot({ path: join(shots, 'capture-lab-pinned.png') });
    expect(problems).toEqual([]);
  });

  it('toggles the capsule with Ctrl+Shift+Space, from a field too, and not with Alt+Space', async () => {
    const page = await core.newPage();
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.goto(`${core.base()}/calendar/lab`);
    const toggle = page.getByRole('button', { name: '开/关胶囊（Ctrl+Shift+Space）' });
    await toggle.waitFor();
    const capsule = page.getByRole('dialog', { name: '捕获' });
    const phase = page.locator('.capsule-lab-phase');

    // Were Alt+Space a toggle too, the chord after it would fold the capsule again.
    await page.keyboard.press('Alt+Space');
    await page.keyboard.press('Control+Shift+Space');
    await capsule.waitFor();
    await expect(phase.textContent()).resolves.toBe('阶段 composing');
    await capsule.locator('textarea').focus();
    await page.keyboard.press('Control+Shift+Space');
    await capsule.waitFor({ state: 'detached' });
    await expect(phase.textContent()).resolves.toBe('阶段 hidden');
  });
});
