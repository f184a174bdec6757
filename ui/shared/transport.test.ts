import { afterEach, describe, expect, it, vi } from 'vitest';
import { httpTransport, windowLabelOf } from './transport';

afterEach(() => vi.unstubAllGlobals());

function answering(body: unknown, status = 200) {
  const fetch = vi.fn(async (_url: string, _init: RequestInit) =>
    new Response(status === 204 ? null : typeof body === 'string' ? body : JSON.stringify(body), { status }),
  );
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

const notFound = { code: 'notFound', message: '找不到记录：itm_x', retryable: false };

describe('httpTransport', () => {
  it('posts the arguments as JSON to the call path of its window', async () => {
    const fetch = answering({ ok: 'itm_1' });
    await expect(httpTransport('capture').invoke('get_item', { id: 'itm_1' })).resolves.toBe('itm_1');
    const [url, init] = fetch.mock.calls[0]!;
    expect(url).toBe('/call/capture/get_item');
    expect(init.method).toBe('POST');
    expect(JSON.parse(String(init.body))).toEqual({ id: 'itm_1' });
  });

  it.each([
    ['a value', { ok: null }, 'resolves', null],
    ['a command failure', { error: notFound }, 'rejects', notFound],
    ['a refusal', { refused: 'missing argument `id`' }, 'rejects', 'missing argument `id`'],
  ] as const)('maps %s the way the shell does', async (_, body, outcome, value) => {
    answering(body);
    const call = httpTransport('main').invoke('get_item', {});
    if (outcome === 'resolves') await expect(call).resolves.toEqual(value);
    else await expect(call).rejects.toEqual(value);
  });

  it.each([
    ['a network failure', () => vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('Failed to fetch')))],
    ['an error status', () => answering('nope', 500)],
    ['an answer that is not JSON', () => answering('<html>')],
    ['an answer of another shape', () => answering({ something: 1 })],
  ])('rejects with an Error for %s', async (_, arrange) => {
    arrange();
    await expect(httpTransport('main').invoke('list_tags', {})).rejects.toBeInstanceOf(Error);
  });

  it('reads a large list answer that arrives in pieces, a character cut across two of them', async () => {
    const list = Array.from({ length: 3000 }, (_, i) => ({ id: `itm_${i}`, title: `记录 ${i}，"引号" 与 [括号]` }));
    const bytes = new TextEncoder().encode(JSON.stringify({ ok: list }));
    // Cut every 70,001 bytes: the cuts fall inside three-byte characters too.
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        for (let at = 0; at < bytes.length; at += 70_001) controller.enqueue(bytes.slice(at, at + 70_001));
        controller.close();
      },
    });
    vi.stubGlobal('fetch', vi.fn(async () => new Response(body)));
    await expect(httpTransport('main').invoke('list_all_items', {})).resolves.toEqual(list);
  });

  it('posts an emitted payload to every window through the emit path', async () => {
    const fetch = answering('', 204);
    await httpTransport('capture').emit('tolvik://agent-trace', { kind: 'proposal' });
    const [url, init] = fetch.mock.calls[0]!;
    expect(url).toBe('/emit/capture/tolvik%3A%2F%2Fagent-trace');
    expect(JSON.parse(String(init.body))).toEqual({ kind: 'proposal' });
  });
});

describe('windowLabelOf', () => {
  it.each([
    ['/', '', 'main'],
    ['/index.html', '', 'main'],
    ['/project/prj_1', '', 'main'],
    ['/capture.html', '', 'capture'],
    ['/index.html', '?window=capture', 'capture'],
    ['/capture.html', '?window=main', 'main'],
  ])('%s%s calls as %s', (pathname, search, label) => {
    expect(windowLabelOf({ pathname, search })).toBe(label);
  });
});
