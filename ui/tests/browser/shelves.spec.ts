// The archive, the bin, the undo bar and carrying record rows, in Chromium
// against the real core. Record rows come from the test suite's host page
// (carryHost.tsx); the archive and bin are the product's own pages.

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-shelves-', { hostPages: ['tests/browser/hosts/carry.html'] });
const now = '2026-08-01T10:00';
const shots = process.env.TOLVIK_SHOTS_DIR;

/** One command straight to the driver, as the main window. */
const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);

interface Stored {
  id: string;
  projectId: string | null;
  at: string | null;
  duration: number | null;
  deletedAt: string | null;
}
type Sidebar = [{ id: string; status: string }[], { id: string; folderId: string | null; status: string }[]];

const record = (kind: string, title: string, over: Record<string, unknown> = {}) =>
  call<string>('create_item', { item: { projectId: null, kind, title, body: '', ord: 1, ...over }, now });

async function open(path: string): Promise<Page> {
  const page = await core.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${core.base()}${path}`);
  await page.getByRole('navigation', { name: 'Main navigation' }).waitFor();
  expect(problems).toEqual([]);
  return page;
}

/** Polls the core until `check` holds for the record, for at most a minute. */
async function stored(id: string, check: (r: Stored) => boolean): Promise<Stored> {
  const deadline = Date.now() + 60_000;
  let last = await call<Stored>('get_item', { id });
  while (!check(last) && Date.now() < deadline) {
    await new Promise((r) => setTimeout(r, 100));
    last = await call<Stored>('get_item', { id });
  }
  return last;
}

/** Presses a host row, moves `first` px left, then carries it to the centre of `target` and lets go. */
async function carry(page: Page, id: string, target: string, first = 5) {
  const row = await page.locator(`[data-host-row="${id}"] span`).boundingBox();
  const to = await page.locator(target).boundingBox();
  if (!row || !to) throw new Error('nothing to carry or nowhere to go');
  const x = row.x + 20;
  const y = row.y + row.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x - first, y);
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
  await page.mouse.up();
}

const todayInPage = (page: Page) =>
  page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });

describe('archive, bin, undo and carrying in the browser', () => {
  it('bins a record through the undo-capable delete and takes it back from the undo bar', async () => {
    const id = await record('todo', '交房租');
    const page = await open('/tests/browser/hosts/carry.html');
    await page.locator(`[data-host-row="${id}"] button`, { hasText: '删除' }).click();
    const bar = page.locator('.undo-bar');
    await expect(bar.locator('span').first().textContent()).resolves.toBe('已删除「交房租」');
    expect((await stored(id, (r) => r.deletedAt !== null)).deletedAt).not.toBeNull();
    await bar.getByRole('button', { name: '撤销' }).click();
    expect((await stored(id, (r) => r.deletedAt === null)).deletedAt).toBeNull();
    await bar.waitFor({ state: 'detached' });
    await page.locator(`[data-host-row="${id}"]`).waitFor();
    await page.close();
  });

  it('carries rows onto Today and onto a project row, and the core holds the move', async () => {
    const projectId = await call<string>('create_project', { name: '装修', folderId: null, now });
    const task = await record('todo', '买瓷砖', { at: '2026-07-20T09:00' });
    const meeting = await record('event', '看样板间', { at: '2026-07-21T15:30', duration: 45 });
    const page = await open('/tests/browser/hosts/carry.html');
    const today = await todayInPage(page);
    await page.locator(`[data-host-row="${meeting}"]`).waitFor();

    // A timed 45-minute record becomes a bare date without its length.
    await carry(page, meeting, '.sidebar a[href="/today"]');
    const moved = await stored(meeting, (r) => r.at === today);
    expect([moved.at, moved.duration]).toEqual([today, null]);
    // The notice follows the page's own answer, which may come after the core has the write.
    await page.locator('.notice-strip .notice-message', { hasText: '已排到今天' }).waitFor();

    await carry(page, task, `.sidebar a[href="/project/${projectId}"]`);
    expect((await stored(task, (r) => r.projectId === projectId)).projectId).toBe(projectId);
    await page.locator('.notice-strip .notice-message', { hasText: '已移到 装修' }).waitFor();
    // The click that ended the carry on the project's link was swallowed.
    expect(await page.locator('main h1').textContent()).toBe('Today');
    expect(await page.locator('.carry-label').count()).toBe(0);

    // A press that moves 3 px is a click, not a carry.
    const before = await call<Stored>('get_item', { id: task });
    const row = (await page.locator(`[data-host-row="${task}"] span`).boundingBox())!;
    await page.mouse.move(row.x + 20, row.y + 10);
    await page.mouse.down();
    await page.mouse.move(row.x + 17, row.y + 10);
    await page.mouse.up();
    expect(await page.locator('.carry-label').count()).toBe(0);
    expect((await call<Stored>('get_item', { id: task })).at).toBe(before.at);
    await page.close();
  });

  it("carries a row of the product's Inbox onto a project without opening its card", async () => {
    const projectId = await call<string>('create_project', { name: '旅行', folderId: null, now });
    const id = await record('todo', '订酒店');
    const page = await open('/inbox');
    const title = page.locator('.record-row', { hasText: '订酒店' }).locator('.card-title');
    await title.waitFor();
    const from = (await title.boundingBox())!;
    const to = (await page.locator(`.sidebar a[href="/project/${projectId}"]`).boundingBox())!;
    await page.mouse.move(from.x + 10, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + 4, from.y + from.height / 2);
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 8 });
    await page.mouse.up();
    expect((await stored(id, (r) => r.projectId === projectId)).projectId).toBe(projectId);
    await expect(page.locator('.notice-strip .notice-message').textContent()).resolves.toBe('已移到 旅行');
    expect(new URL(page.url()).pathname).toBe('/inbox');
    expect(await page.locator('.record-card.opened').count()).toBe(0);
    await page.close();
  });

  it('archives a project, finds it under Archive and restores it with its notice', async () => {
    const folderId = await call<string>('create_folder', { name: '工作', now });
    const inFolder = await call<string>('create_project', { name: '季度总结', folderId, now });
    const alone = await call<string>('create_project', { name: '搬家', folderId: null, now });
    const page = await open('/today');
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    await nav.getByRole('button', { name: '搬家 的操作' }).click();
    await page.getByRole('menuitem', { name: '归档' }).click();
    await nav.getByRole('link', { name: '搬家' }).waitFor({ state: 'detached' });
    await call('set_folder_status', { id: folderId, status: 'archived', now });
    await nav.getByRole('link', { name: 'Archive' }).click();
    await page.getByRole('heading', { name: '归档' }).waitFor();
    await page.locator('.shelf-row', { hasText: '搬家' }).waitFor();
    const rows = await page.locator('.shelf-row .shelf-name').allTextContents();
    expect(rows).toEqual(expect.arrayContaining(['工作', '季度总结', '搬家']));
    await expect(page.locator('.shelf-row', { hasText: '季度总结' }).locator('.shelf-note').textContent()).resolves.toBe(
      '随「工作」一起',
    );
    if (shots) await page.screenshot({ path: `${shots}/archive.png` });

    await page.locator('.shelf-row', { hasText: '季度总结' }).getByRole('button', { name: '归位' }).click();
    await expect(page.locator('.shelf-line').textContent()).resolves.toBe('「工作」还在归档里，这个项目已经放到顶层。');
    await page.locator('.shelf-row', { hasText: '搬家' }).getByRole('button', { name: '归位' }).click();
    await page.locator('.shelf-line').waitFor({ state: 'detached' });
    await nav.getByRole('link', { name: '搬家' }).waitFor();
    const [, projects] = await call<Sidebar>('list_sidebar');
    expect(projects.filter((p) => p.id === inFolder || p.id === alone).map((p) => [p.id, p.folderId, p.status])).toEqual(
      expect.arrayContaining([
        [inFolder, null, 'active'],
        [alone, null, 'active'],
      ]),
    );
    await page.close();
  });

  it('empties a bin holding a folder with a carried project and a project binned on its own', async () => {
    // Whatever earlier tests left in the bin goes too; start from an empty one.
    const folderId = await call<string>('create_folder', { name: '旧物', now });
    const carried = await call<string>('create_project', { name: '随行', folderId, now });
    const own = await call<string>('create_project', { name: '自己', folderId, now });
    const binnedRecord = await record('note', '旧笔记');
    await call('delete_project', { id: own, now });
    await call('set_folder_status', { id: folderId, status: 'trashed', now });
    await call('save_item', { id: binnedRecord, saveInput: { deleted: true }, now });

    const page = await open('/trash');
    await page.getByRole('heading', { name: '回收站' }).waitFor();
    await page.locator('.shelf-row', { hasText: '旧笔记' }).waitFor();
    if (shots) await page.screenshot({ path: `${shots}/trash.png` });
    await page.getByRole('button', { name: '清空回收站' }).click();
    const dialog = page.getByRole('alertdialog', { name: '清空回收站？' });
    await expect(dialog.locator('.confirm-body').textContent()).resolves.toMatch(/^回收站里的 \d+ 组列表和 \d+ 条记录都会被删掉，拿不回来了。$/);
    await dialog.getByRole('button', { name: '清空' }).click();
    await page.getByText('回收站是空的。').waitFor();

    const [folders, projects] = await call<Sidebar>('list_sidebar');
    expect(folders.some((f) => f.id === folderId)).toBe(false);
    expect(projects.filter((p) => p.id === carried || p.id === own)).toEqual([]);
    expect(await call<unknown[]>('list_trash')).toEqual([]);
    await expect(call('get_item', { id: binnedRecord })).rejects.toThrow(/notFound/);
    await page.close();
  });
});
