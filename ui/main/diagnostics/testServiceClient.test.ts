import { afterEach, describe, expect, it, vi } from 'vitest';
import { failureOf, newRequestId } from './diagnosticsChecks';
import { BetaApiError, testServiceClient } from './testServiceClient';

interface Sent {
  url: string;
  init: RequestInit;
}

/** A fetch that answers every request with `answer` and records what was sent. */
function fakeFetch(answer: () => Promise<Response> | Response) {
  const sent: Sent[] = [];
  const fetch = vi.fn(async (url: string | URL | Request, init?: RequestInit) => {
    sent.push({ url: String(url), init: init ?? {} });
    return answer();
  }) as unknown as typeof globalThis.fetch;
  return { fetch, sent };
}

/** A fetch that never answers and rejects as an abort once its signal fires. */
function silentFetch() {
  return vi.fn(
    (_url: string | URL | Request, init?: RequestInit) =>
      new Promise<Response>((_, reject) =>
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))),
      ),
  ) as unknown as typeof globalThis.fetch;
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });

const aiBody = { text: '  明天开会', clientRequestId: 'a4b7c2d0-0000-4000-8000-000000000000', appVersion: '0.1.0' };

async function failureFrom(promise: Promise<unknown>) {
  try {
    await promise;
  } catch (error) {
    return { error, state: failureOf(error) };
  }
  throw new Error('the request did not fail');
}

afterEach(() => vi.useRealTimers());

describe('test service requests', () => {
  it('sends health without a body or token, and the AI test with both', async () => {
    const { fetch, sent } = fakeFetch(() => json(200, { serviceVersion: '2.4.1' }));
    const client = testServiceClient('http://127.0.0.1:9/', { fetch });
    expect(await client.health()).toEqual({ serviceVersion: '2.4.1' });
    await client.runAiTest(aiBody, 'tok-1');
    await client.runAiTest(aiBody, null);

    expect(sent.map((s) => [s.url, s.init.method])).toEqual([
      ['http://127.0.0.1:9/health', 'GET'],
      ['http://127.0.0.1:9/v1/ai/test', 'POST'],
      ['http://127.0.0.1:9/v1/ai/test', 'POST'],
    ]);
    expect(sent[0]!.init.headers).toEqual({});
    expect(sent[0]!.init.body).toBeUndefined();
    expect(sent[1]!.init.headers).toEqual({ 'content-type': 'application/json', authorization: 'Bearer tok-1' });
    expect(JSON.parse(String(sent[1]!.init.body))).toEqual(aiBody);
    expect(sent[2]!.init.headers).toEqual({ 'content-type': 'application/json' });
  });

  it.each([
    ['an error answer with code and message', () => json(503, { error: { code: 'busy', message: '忙' } }), { code: 'busy', message: '忙', requestId: null }, 503],
    ['the same answer with a body that is not JSON', () => new Response('<h1>503</h1>', { status: 503 }), { code: 'request_failed', message: '服务返回 503', requestId: null }, 503],
    ['a refusal naming its request', () => json(401, { error: { code: 'unauthorized', message: '缺少令牌', requestId: 'req_9' } }), { code: 'unauthorized', message: '缺少令牌', requestId: 'req_9' }, 401],
    ['error parts that are not text', () => json(500, { error: { code: 7, message: null, requestId: 12 } }), { code: 'request_failed', message: '服务返回 500', requestId: null }, 500],
    ['a success without a body (204)', () => new Response(null, { status: 204 }), { code: 'unknown_error', message: '出了点问题，请重试', requestId: null }, null],
    ['a success without a body (202)', () => new Response(null, { status: 202 }), { code: 'unknown_error', message: '出了点问题，请重试', requestId: null }, null],
    ['a success whose body is not JSON', () => new Response('ok', { status: 200 }), { code: 'unknown_error', message: '出了点问题，请重试', requestId: null }, null],
  ])('%s fails with its own texts', async (_name, answer, expected, status) => {
    const { fetch } = fakeFetch(answer);
    const { error, state } = await failureFrom(testServiceClient('http://127.0.0.1:9', { fetch }).runAiTest(aiBody, 't'));
    expect(state).toEqual({ kind: 'failed', ...expected });
    if (status !== null) expect((error as BetaApiError).status).toBe(status);
    else expect(error).not.toBeInstanceOf(BetaApiError);
  });

  it('a connection that fails, and a service without an address, are unreachable', async () => {
    const refused = vi.fn(async () => {
      throw new TypeError('Failed to fetch');
    }) as unknown as typeof fetch;
    for (const client of [testServiceClient('http://127.0.0.1:9', { fetch: refused }), testServiceClient('', { fetch: refused })]) {
      const { error, state } = await failureFrom(client.health());
      expect(state).toEqual({ kind: 'failed', code: 'network_unreachable', message: '连不上测试服务', requestId: null });
      expect((error as BetaApiError).status).toBeNull();
    }
    expect(refused).toHaveBeenCalledTimes(1);
  });

  it('gives up after 90 seconds by default, and after the time-out it is given', async () => {
    vi.useFakeTimers();
    const pending = failureFrom(testServiceClient('http://127.0.0.1:9', { fetch: silentFetch() }).health());
    let settled = false;
    void pending.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(89_999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect((await pending).state).toEqual({ kind: 'failed', code: 'timeout', message: '服务没有在时限内回应', requestId: null });

    const quick = failureFrom(testServiceClient('http://127.0.0.1:9', { fetch: silentFetch(), timeoutMs: 50 }).health());
    await vi.advanceTimersByTimeAsync(50);
    expect((await quick).state.code).toBe('timeout');
  });

  it('any other error is the general failure', () => {
    expect(failureOf(new Error('boom'))).toEqual({ kind: 'failed', code: 'unknown_error', message: '出了点问题，请重试', requestId: null });
  });

  it('request ids are fresh version-4 UUIDs', () => {
    const ids = new Set(Array.from({ length: 50 }, newRequestId));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });
});
