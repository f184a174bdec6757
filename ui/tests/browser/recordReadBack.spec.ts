// A body edited in an Inbox card and files dropped on the row and taken off
// again, in Chromium against the real core: each write is read back through
// the core, and the page reads back the one record (`get_item`), never every
// record.
//
// Files reach a page only from the desktop shell, which reports a drop as an
// event; here the page is given a bridge like the shell's over the driver's
// HTTP, and the drop is sent through the driver's event route. The driver
// takes files from its own attachments folder.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { dragDropEvent, type Item } from '../../shared/bindings';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-read-back-');
const stored = (id: string) => core.call<Item>('get_item', { id });

/** A small red PNG, so the core makes a preview for it. */
function redPng(size: number): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes: Buffer) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff]! ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(size * 3, Buffer.from([255, 0, 0]))]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: size }, () => row)));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header), chunk('IDAT', pixels), chunk('IEND', Buffer.alloc(0))]);
}

// Runs in the page before its scripts: the shell's bridge, over the driver.
const shellOverDriver = () => {
  const handlers = new Map<string, Set<(event: { event: string; payload: unknown }) => void>>();
  let stream: Promise<void> | null = null;
  const open = () =>
    (stream ??= new Promise<void>((resolve) => {
      const source = new EventSource('/events?window=main');
      source.onopen = () => resolve();
      source.onmessage = (message: MessageEvent<string>) => {
        const { event, payload } = JSON.parse(message.data) as { event: string; payload: unknown };
        for (const handler of handlers.get(event) ?? []) handler({ event, payload });
      };
    }));
  const post = (path: string, body: unknown) =>
    fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body ?? null) });
  (window as unknown as { __TOLVIK__: unknown }).__TOLVIK__ = {
    async invoke(cmd: string, args: unknown) {
      const answer = (await (await post(`/call/main/${encodeURIComponent(cmd)}`, args)).json()) as Record<string, unknown>;
      if ('ok' in answer) return answer.ok;
      if ('error' in answer) throw answer.error;
      throw String(answer.refused);
    },
    async listen(event: string, handler: (event: { event: string; payload: unknown }) => void) {
      await open();
      let group = handlers.get(event);
      if (!group) handlers.set(event, (group = new Set()));
      group.add(handler);
      return () => group.delete(handler);
    },
    async emit(event: string, payload: unknown) {
      await post(`/emit/main/${encodeURIComponent(event)}`, payload);
    },
  };
};

/** The Inbox with the shell's bridge; the names of the commands the page sends, from now on. */
async function openInbox(title: string): Promise<{ page: Page; sent: string[]; problems: string[] }> {
  const page = await core.newPage();
  await page.setViewportSize({ width: 1280, height: 820 });
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  const sent: string[] = [];
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname;
    if (path.startsWith('/call/main/')) sent.push(path.slice('/call/main/'.length));
  });
  await page.addInitScript(shellOverDriver);
  await page.goto(`${core.base()}/inbox`);
  await page.getByRole('button', { name: `Show details for note ${title}`, exact: true }).waitFor();
  return { page, sent, problems };
}

/** Waits until the page has sent `command` after `from` commands and its answer is in. */
async function answered(page: Page, sent: string[], from: number, command: string): Promise<void> {
  await page.waitForResponse((response) => response.url().endsWith(`/call/main/${command}`) && sent.indexOf(command, from) >= 0);
}

describe('a body edit and files read back one record', () => {
  it('a body typed in the card, then files dropped on the row and one taken off, each kept by the core and shown as the core holds it', async () => {
    const title = '读回的笔记';
    const create = (kind: string, name: string, ord: number) =>
      core.call<string>('create_item', { item: { projectId: null, kind, title: name, body: '', ord }, now: '2026-08-01T09:00' });
    await create('todo', '旁边的任务', 1);
    const id = await core.call<string>('create_item', {
      item: { projectId: null, kind: 'note', title, body: '开头', ord: 2 },
      now: '2026-08-01T09:00',
    });
    await create('todo', '后面的任务', 3);
    const folder = join(core.dataDir(), 'attachments', 'to-drop');
    mkdirSync(folder, { recursive: true });
    const text = join(folder, '清单.txt');
    const image = join(folder, '红点.png');
    writeFileSync(text, '牛奶\n鸡蛋\n');
    writeFileSync(image, redPng(8));

    const { page, sent, problems } = await openInbox(title);
    await page.getByRole('button', { name: `Show details for note ${title}`, exact: true }).click();
    const editor = page.locator('.ProseMirror');
    await editor.waitFor();
    await expect(editor.textContent()).resolves.toBe('开头');

    // The body: typed at its end, then the editor is left.
    let from = sent.length;
    await editor.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('，然后结尾');
    const reads = answered(page, sent, from, 'get_item');
    await editor.evaluate((element) => (element as HTMLElement).blur());
    await reads;
    await expect.poll(async () => (await stored(id)).body).toBe('开头，然后结尾');
    await expect.poll(() => sent.slice(from).includes('list_links')).toBe(true);
    expect(sent.slice(from)).toEqual(expect.arrayContaining(['save_item', 'get_item', 'list_links']));
    expect(sent.slice(from)).not.toContain('list_all_items');
    await expect(editor.textContent()).resolves.toBe('开头，然后结尾');

    // Two files dropped on the row, where the shell would report the drop.
    from = sent.length;
    const row = page.locator('.record-row', { has: editor });
    const box = await row.boundingBox();
    if (!box) throw new Error('the row is not on screen');
    const ratio = await page.evaluate(() => window.devicePixelRatio);
    const dropped = await fetch(`${core.base()}/emit/main/${encodeURIComponent(dragDropEvent)}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ paths: [text, image], position: { x: (box.x + box.width / 2) * ratio, y: (box.y + 20) * ratio } }),
    });
    expect(dropped.status).toBe(204);
    const strip = row.locator('.attachment-strip .attachment-name');
    await expect.poll(() => strip.allTextContents()).toEqual(['清单.txt', '红点.png']);
    const withFiles = await stored(id);
    expect(withFiles.attachments.map((a) => a.name)).toEqual(['清单.txt', '红点.png']);
    const preview = withFiles.attachments[1]!.previewUrl;
    expect(preview).toMatch(/^data:image\//);
    await expect(row.locator('img.attachment-preview').getAttribute('src')).resolves.toBe(preview);
    expect(sent.slice(from)).toEqual(['add_attachment', 'add_attachment', 'get_item']);

    // One taken off again.
    from = sent.length;
    await row.getByRole('button', { name: '移除 清单.txt', exact: true }).click();
    await expect.poll(() => strip.allTextContents()).toEqual(['红点.png']);
    expect((await stored(id)).attachments.map((a) => a.name)).toEqual(['红点.png']);
    expect(sent.slice(from)).toEqual(['remove_attachment', 'get_item']);

    // The other records are still there, and the body as the core holds it.
    await expect(page.getByRole('button', { name: 'Show details for 旁边的任务', exact: true }).count()).resolves.toBe(1);
    await expect(page.getByRole('button', { name: 'Show details for 后面的任务', exact: true }).count()).resolves.toBe(1);
    await expect(editor.textContent()).resolves.toBe('开头，然后结尾');
    expect(problems).toEqual([]);
    await page.close();
  });
});

describe('previews of dropped images', () => {
  it('a PNG cut off after its header gets no preview, beside the whole file that gets one', async () => {
    const title = '截断的图';
    const id = await core.call<string>('create_item', {
      item: { projectId: null, kind: 'note', title, body: '', ord: 20 },
      now: '2026-08-01T09:00',
    });
    const folder = join(core.dataDir(), 'attachments', 'to-drop-cut');
    mkdirSync(folder, { recursive: true });
    const whole = redPng(50);
    // The signature, the 50 × 50 header and the pixel chunk's head, then half of its data.
    const idatLength = whole.readUInt32BE(33);
    const cut = whole.subarray(0, 33 + 8 + Math.floor(idatLength / 2));
    writeFileSync(join(folder, '完整.png'), whole);
    writeFileSync(join(folder, '截断.png'), cut);

    const { page, problems } = await openInbox(title);
    const row = page.locator('.record-row', { hasText: title });
    const box = await row.boundingBox();
    if (!box) throw new Error('the row is not on screen');
    const ratio = await page.evaluate(() => window.devicePixelRatio);
    const dropped = await fetch(`${core.base()}/emit/main/${encodeURIComponent(dragDropEvent)}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        paths: [join(folder, '完整.png'), join(folder, '截断.png')],
        position: { x: (box.x + box.width / 2) * ratio, y: (box.y + box.height / 2) * ratio },
      }),
    });
    expect(dropped.status).toBe(204);
    await expect.poll(async () => (await stored(id)).attachments.map((a) => a.name)).toEqual(['完整.png', '截断.png']);
    const [kept, cutOff] = (await stored(id)).attachments;
    expect(kept!.previewUrl).toMatch(/^data:image\/png;base64,/);
    expect(cutOff!.previewUrl).toBeNull();
    await page.getByRole('button', { name: `Show details for note ${title}`, exact: true }).click();
    const strip = row.locator('.attachment-strip .attachment-name');
    await expect.poll(() => strip.allTextContents()).toEqual(['完整.png', '截断.png']);
    const previews = row.locator('img.attachment-preview');
    await expect(previews.count()).resolves.toBe(1);
    await expect(previews.getAttribute('src')).resolves.toBe(kept!.previewUrl);
    expect(problems).toEqual([]);
    await page.close();
  });
});
