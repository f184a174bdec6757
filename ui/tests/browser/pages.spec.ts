// The built pages in Chromium against the real core: `tolvik-call --http`
// serves them and answers their commands over loopback.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-browser-');

async function open(path: string): Promise<Page> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${core.base()}${path}`);
  await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
  await page.waitForFunction(() => window.tolvikProbe !== undefined);
  expect(problems).toEqual([]);
  return page;
}

describe('the pages against the core', () => {
  it('the main page creates a record through commandClient, reads it back and saves it', async () => {
    const page = await open('/');
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    await nav.getByText('Tolvik', { exact: true }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/today');
    await expect(page.locator('main h1').textContent()).resolves.toBe('Today');
    await expect(nav.getByText('还没有项目。点上面的 + 建一个。').count()).resolves.toBe(1);
    const answer = await page.evaluate(async () => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      const id = await unwrapResult(
        commandClient.createItem({ projectId: null, kind: 'todo', title: '在浏览器里记下', body: '第一条', ord: 1 }, '2026-08-01T10:15'),
      );
      const stored = await unwrapResult(commandClient.getItem(id));
      const all = await unwrapResult(commandClient.listAllItems());
      const inbox = await unwrapResult(commandClient.listItems());
      const inboxByNull = await unwrapResult(commandClient.listItems(null));
      await unwrapResult(commandClient.saveItem(id, { patch: { title: '改过的标题' }, tagIds: [] }, '2026-08-01T10:20'));
      const saved = await unwrapResult(commandClient.getItem(id));
      return {
        id,
        stored,
        listed: all.map((i) => i.id),
        inbox: inbox.map((i) => i.id),
        inboxByNull: inboxByNull.map((i) => i.id),
        saved: { title: saved.title, updatedAt: saved.updatedAt },
      };
    });
    expect(answer.id).toMatch(/^itm_[0-9a-f]{32}$/);
    expect(answer.stored).toMatchObject({
      id: answer.id,
      kind: 'todo',
      title: '在浏览器里记下',
      body: '第一条',
      projectId: null,
      status: 'open',
      createdAt: '2026-08-01T10:15',
      deletedAt: null,
    });
    expect(answer.listed).toContain(answer.id);
    expect(answer.inbox).toEqual([answer.id]);
    expect(answer.inboxByNull).toEqual([answer.id]);
    expect(answer.saved).toEqual({ title: '改过的标题', updatedAt: '2026-08-01T10:20' });
    // The sidebar counts the open inbox task once it loads again.
    await page.reload();
    await expect(page.locator('a[href="/inbox"] .sidebar-count').textContent()).resolves.toBe('1');
    await page.close();
  });

  it('the sidebar creates and names a folder and a project in it, kept by the core', async () => {
    const page = await open('/today');
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    await nav.getByRole('button', { name: '新建项目或文件夹' }).click();
    await page.getByRole('menuitem', { name: '新建文件夹' }).click();
    await page.getByLabel('重命名 新文件夹').fill('工作');
    await page.keyboard.press('Enter');
    await nav.getByRole('link', { name: '工作' }).waitFor();
    await nav.getByRole('button', { name: '工作 的操作' }).click();
    await page.getByRole('menuitem', { name: '在此新建项目' }).click();
    await page.getByLabel('重命名 新项目').fill('周报');
    await page.keyboard.press('Enter');
    await nav.getByRole('link', { name: '周报' }).click();
    await expect.poll(() => page.locator('main h1').first().textContent()).toBe('周报');
    expect(new URL(page.url()).pathname).toMatch(/^\/project\/prj_[0-9a-f]{32}$/);

    await page.reload();
    await nav.getByRole('link', { name: '周报' }).waitFor();
    const links = await nav.locator('.sidebar-tree a').allTextContents();
    expect(links).toEqual(['工作', '周报']);
    await page.close();
  });

  it('a sidebar change the core refuses says so on the notice strip', async () => {
    const first = await open('/today');
    const id = await first.evaluate(async () => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      return unwrapResult(commandClient.createProject('会议纪要', null, '2026-08-01T10:00'));
    });
    await first.close();
    const page = await open('/today');
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    await nav.getByRole('link', { name: '会议纪要' }).waitFor();
    // The project goes behind the page's back; the sidebar still shows it.
    await page.evaluate(async (gone) => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      await unwrapResult(commandClient.deleteProject(gone, '2026-08-01T10:01'));
      await unwrapResult(commandClient.purgeProject(gone, '2026-08-01T10:02'));
    }, id);
    await nav.getByRole('button', { name: '会议纪要 的操作' }).click();
    await page.getByRole('menuitem', { name: '归档' }).click();
    const notice = page.locator('.notice-strip .notice-message');
    await notice.waitFor();
    await expect(notice.textContent()).resolves.toBe(`找不到项目：${id}`);
    await page.close();
  });

  it("turns the core's notFound into an AppCallError in the page", async () => {
    const page = await open('/');
    const failure = await page.evaluate(async () => {
      const { AppCallError, commandClient, unwrapResult } = window.tolvikProbe!;
      try {
        await unwrapResult(commandClient.getItem(`itm_${'0'.repeat(32)}`));
        return null;
      } catch (e) {
        const error = e as InstanceType<typeof AppCallError>;
        return { isCallError: e instanceof AppCallError, name: error.name, code: error.code, retryable: error.retryable };
      }
    });
    expect(failure).toEqual({ isCallError: true, name: 'AppCallError', code: 'notFound', retryable: false });
    await page.close();
  });

  it('the capture panel is refused a main-window command with plain text', async () => {
    const page = await open('/capture.html');
    const answers = await page.evaluate(async () => {
      const { commandClient } = window.tolvikProbe!;
      const listed = await commandClient.listAllItems();
      const greeted = await commandClient.greet('小明').then(
        (value) => ({ resolved: value }),
        (reason: unknown) => ({ rejected: reason }),
      );
      return { listed, greeted };
    });
    expect(answers.listed).toMatchObject({ status: 'error', error: expect.any(String) });
    expect(answers.greeted).toEqual({ rejected: expect.any(String) });
  });

  it("a page's event reaches the other window", async () => {
    const main = await open('/');
    const capture = await open('/capture.html');
    await main.evaluate(async () => {
      const seen: unknown[] = [];
      (window as unknown as { seen: unknown[] }).seen = seen;
      await window.tolvikProbe!.listen('tolvik://agent-trace', (event) => seen.push(event));
    });
    await capture.evaluate(() => window.tolvikProbe!.emit('tolvik://agent-trace', { kind: 'proposal', items: ['买菜'] }));
    await main.waitForFunction(() => (window as unknown as { seen: unknown[] }).seen.length > 0);
    const seen = await main.evaluate(() => (window as unknown as { seen: unknown[] }).seen);
    expect(seen).toEqual([{ event: 'tolvik://agent-trace', payload: { kind: 'proposal', items: ['买菜'] } }]);
  });
});
