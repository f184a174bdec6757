// A stand-in for the remote test service, for the browser tests only: it
// listens on 127.0.0.1, answers `GET /health` and `POST /v1/ai/test` in the
// way the test asks for (an answer, a refusal, a slow answer, no body), and
// lets the page's origin read its answers. It answers a bounded number of
// requests and closes by itself after a quarter of an hour at the latest,
// long after the slowest test file that uses it has ended.

import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';

export type AiTestMode = 'answer' | 'refuse' | 'slow' | 'no-body';

export interface ReceivedAiTest {
  authorization: string | undefined;
  contentType: string | undefined;
  body: unknown;
}

export interface LoopbackTestService {
  base: string;
  setMode(mode: AiTestMode): void;
  received: ReceivedAiTest[];
  close(): Promise<void>;
}

const maxRequests = 200;
const lifetimeMs = 15 * 60_000;
/** How long the service may take to answer its first health check. */
const healthLimitMs = 60_000;

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve) => {
    let text = '';
    request.setEncoding('utf8');
    request.on('data', (chunk: string) => (text += chunk.slice(0, 65_536)));
    request.on('end', () => resolve(text));
    request.on('error', () => resolve(text));
  });
}

/** Resolves once `GET /health` answers 200; throws, saying so, when it never does. */
async function answersHealthCheck(base: string): Promise<void> {
  const deadline = Date.now() + healthLimitMs;
  let last = 'no answer';
  while (Date.now() < deadline) {
    try {
      const answer = await fetch(`${base}/health`);
      if (answer.ok) return;
      last = `status ${answer.status}`;
    } catch (error) {
      last = String(error);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the stand-in test service at ${base} did not answer GET /health within ${healthLimitMs / 1000} s (${last})`);
}

export async function startLoopbackTestService(token: string): Promise<LoopbackTestService> {
  let mode: AiTestMode = 'answer';
  let served = 0;
  const received: ReceivedAiTest[] = [];
  const held = new Set<ServerResponse>();

  const send = (response: ServerResponse, status: number, body?: unknown) => {
    response.writeHead(status, body === undefined ? {} : { 'content-type': 'application/json' });
    response.end(body === undefined ? undefined : JSON.stringify(body));
  };

  const server: Server = createServer(async (request, response) => {
    response.setHeader('access-control-allow-origin', '*');
    response.setHeader('access-control-allow-headers', 'content-type, authorization');
    response.setHeader('access-control-allow-methods', 'GET, POST');
    if (++served > maxRequests) return send(response, 503, { error: { code: 'closed', message: '测试服务已关' } });
    if (request.method === 'OPTIONS') return send(response, 204);
    if (request.method === 'GET' && request.url === '/health') return send(response, 200, { serviceVersion: '2.4.1' });
    if (request.method === 'POST' && request.url === '/v1/ai/test') {
      const text = await readBody(request);
      let body: unknown = null;
      try {
        body = JSON.parse(text);
      } catch {
        body = text;
      }
      received.push({ authorization: request.headers.authorization, contentType: request.headers['content-type'], body });
      if (request.headers.authorization !== `Bearer ${token}`)
        return send(response, 401, { error: { code: 'unauthorized', message: '令牌不对', requestId: 'req_denied' } });
      switch (mode) {
        case 'answer':
          return send(response, 200, { output: '明天 15:00 过发布流程。', model: 'loopback-1', latencyMs: 42, outputTokens: 9, requestId: 'req_ok' });
        case 'refuse':
          return send(response, 429, { error: { code: 'rate_limited', message: '请求太多了', requestId: 'req_429' } });
        case 'no-body':
          return send(response, 204);
        case 'slow':
          // Held until the page gives up and the connection closes.
          held.add(response);
          response.on('close', () => held.delete(response));
          return;
      }
    }
    send(response, 404, { error: { code: 'not_found', message: '没有这个地址' } });
  });

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  if (typeof address !== 'object' || address === null) throw new Error('the test service has no address');
  const stop = setTimeout(() => void close(), lifetimeMs);
  stop.unref();

  function close(): Promise<void> {
    clearTimeout(stop);
    for (const response of held) response.destroy();
    server.closeAllConnections();
    return new Promise((resolve) => server.close(() => resolve()));
  }

  const base = `http://127.0.0.1:${address.port}`;
  await answersHealthCheck(base);
  return {
    base,
    setMode: (next) => (mode = next),
    received,
    close,
  };
}
