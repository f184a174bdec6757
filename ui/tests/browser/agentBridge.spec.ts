// The capture page and the main page open at once in Chromium against the
// real core: the driver forwards the capture page's agent-trace events to
// the main page, whose agent bridge writes through the core.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-agent-browser-');
const shots = process.env.TOLVIK_CAPTURE_SHOTS;

async function open(path: string, problems: string[]): Promise<Page> {
  const page = await core.newPage();
  page.on('pageerror', (error) => problems.push(`${path}: ${error.message}`));
  await page.goto(`${core.base()}${path}`);
  await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
  await page.waitForFunction(() => window.tolvikProbe !== undefined);
  return page;
}

/** What the core holds, read through the main page's own client. */
function library(main: Page) {
  return main.evaluate(async () => {
    const { commandClient, unwrapResult } = window.tolvikProbe!;
    const [folders, projects] = await unwrapResult(commandClient.listSidebar());
    const items = await unwrapResult(commandClient.listAllItems());
    return {
      folders: folders.map((f) => f.name),
      projects: projects.map((p) => ({ id: p.id, name: p.name })),
      items: items.map((i) => ({ kind: i.kind, title: i.title, projectId: i.projectId, at: i.at, duration: i.duration, ord: i.ord })),
    };
  });
}

async function ask(capture: Page, text: string) {
  const field = capture.getByRole('textbox').first();
  await field.fill(text);
  await field.press('Control+Enter');
}

describe('the capture conversation drives the main window', () => {
  it('a create sentence makes the records, shown as proposed; cancel purges them; a link locates; a filter reaches the project page', async () => {
    const problems: string[] = [];
    const main = await open('/today', problems);
    await main.getByRole('navigation', { name: 'Main navigation' }).waitFor();
    const heard = main.evaluate(() => {
      const seen: unknown[] = [];
      (window as unknown as { heard: unknown[] }).heard = seen;
      return window.tolvikProbe!.listen('tolvik://agent-trace', (e) => void seen.push(e.payload)).then(() => true);
    });
    await expect(heard).resolves.toBe(true);
    const capture = await open('/capture.html', problems);
    await capture.getByRole('dialog', { name: '捕获' }).waitFor();

    await ask(capture, '帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修');
    await capture.getByRole('status').filter({ hasText: '正在分析…' }).waitFor();
    const conversation = capture.getByRole('dialog', { name: '对话' });
    await conversation.getByRole('button', { name: '确认 3 项' }).waitFor();
    await expect(conversation.locator('.markdown-reply').textContent()).resolves.toMatch(/^已创建 3 项：@买牛奶、@评审、@装修。/);

    // The core holds the task and the event inside the new project.
    await expect.poll(async () => (await library(main)).items.length).toBe(2);
    const made = await library(main);
    const tomorrow = new Date();
    tomorrow.setDate(tomorrow.getDate() + 1);
    const day = `${tomorrow.getFullYear()}-${String(tomorrow.getMonth() + 1).padStart(2, '0')}-${String(tomorrow.getDate()).padStart(2, '0')}`;
    expect(made.projects.map((p) => p.name)).toEqual(['装修']);
    const projectId = made.projects[0]!.id;
    expect(made.items).toEqual([
      { kind: 'todo', title: '买牛奶', projectId, at: null, duration: null, ord: 0 },
      { kind: 'event', title: '评审', projectId, at: expect.stringMatching(new RegExp(`^${day}T10:00`)), duration: 60, ord: 1 },
    ]);
    // The main page shows the new project in the proposed style.
    const projectRow = main.locator('.sidebar-row-project').filter({ hasText: '装修' });
    await expect.poll(() => projectRow.getAttribute('class')).toMatch(/\bproposed\b/);
    if (shots) await capture.screenshot({ path: `${shots}/conversation.png`, omitBackground: true });

    // A link in the reply opens the place of the object in the main window.
    await conversation.getByRole('button', { name: '@买牛奶' }).click();
    await expect.poll(() => new URL(main.url()).pathname).toBe(`/project/${projectId}`);
    // The project page lists both records in the proposed style and focuses the task's row.
    await main.locator('.touched-row-focused').filter({ hasText: '买牛奶' }).waitFor();
    await expect.poll(() => main.locator('.touched-row-proposed').count()).toBe(2);
    if (shots) await main.screenshot({ path: `${shots}/main-proposed.png` });

    await conversation.getByRole('button', { name: '取消', exact: true }).click();
    await conversation.getByText('已取消，创建的内容已从库里撤掉').waitFor();
    await expect.poll(async () => library(main)).toEqual({ folders: [], projects: [], items: [] });

    // A filter sentence sets the AI view of the page shown in the main window.
    const kept = await main.evaluate(async () => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      return unwrapResult(commandClient.createProject('周报', null, '2026-08-01T09:00'));
    });
    await main.goto(`${core.base()}/project/${kept}`);
    // The app listens for the agent's view once its page is drawn; a sentence
    // sent before that would reach only the probe.
    await main.getByRole('button', { name: '在「周报」里新建' }).waitFor();
    await main.addScriptTag({ url: '/probe/probe.js', type: 'module' });
    await main.waitForFunction(() => window.tolvikProbe !== undefined);
    await main.evaluate(() => {
      const seen: unknown[] = [];
      (window as unknown as { heard: unknown[] }).heard = seen;
      return window.tolvikProbe!.listen('tolvik://agent-trace', (e) => void seen.push(e.payload));
    });
    await ask(capture, '只看任务，按时间');
    await conversation.getByText('视图设好了：只看任务，按时间排序。', { exact: false }).waitFor();
    await expect
      .poll(() => main.evaluate(() => (window as unknown as { heard: unknown[] }).heard))
      .toEqual([{ kind: 'filter', intent: { kinds: ['task'], sort: 'time' } }]);
    await main.getByText('✦ AI 筛选').waitFor();
    if (shots) await main.screenshot({ path: `${shots}/main-ai-view.png` });
    await main.getByRole('button', { name: '清除筛选' }).click();
    await main.getByText('✦ AI 筛选').waitFor({ state: 'detached' });

    // The question card and the capsule's own review.
    await ask(capture, '问我几件事');
    const card = capture.getByRole('dialog', { name: '需要你定一下' });
    await card.getByRole('listbox', { name: 'AI 生成的黑竖条什么时候清除？' }).waitFor();
    if (shots) await capture.screenshot({ path: `${shots}/question.png`, omitBackground: true });
    await card.getByRole('button', { name: '不答了' }).click();
    await conversation.getByRole('button', { name: '新对话' }).click();
    await capture.getByRole('dialog', { name: '捕获' }).waitFor();
    await capture.locator('input[type="file"]').first().setInputFiles({ name: 'mail.png', mimeType: 'image/png', buffer: Buffer.from('png') });
    await capture.getByRole('button', { name: '提交' }).click();
    await capture.getByRole('button', { name: '确认创建' }).waitFor();
    await capture.getByText('林晓雯来信：股东协议修订意见').waitFor();
    if (shots) await capture.screenshot({ path: `${shots}/review.png`, omitBackground: true });

    // The voice gesture starts dictation; finishing asks the dictated sentence.
    await capture.evaluate(() => window.tolvikProbe!.emit('tolvik://voice-toggle', null));
    const tray = capture.getByRole('dialog', { name: '听写' });
    await tray.getByRole('status', { name: '正在听' }).waitFor();
    if (shots) await capture.screenshot({ path: `${shots}/voice.png`, omitBackground: true });
    await tray.getByRole('button', { name: '说完了，发送' }).click();
    await conversation.locator('.capsule-utterance').filter({ hasText: '「帮我把这个记一下」' }).waitFor();
    expect(problems).toEqual([]);
    await capture.close();
    await main.close();
  });
});
