// The remote test service the diagnostics page talks to: `health` and
// `runAiTest` over the webview's fetch, each request given up after the
// time-out. Every failure is a BetaApiError carrying the text the page shows.

export const defaultTimeoutMs = 90_000;

export class BetaApiError extends Error {
  override name = 'BetaApiError';
  readonly code: string;
  readonly status: number | null;
  readonly requestId: string | null;

  constructor(message: string, code: string, status: number | null = null, requestId: string | null = null) {
    super(message);
    this.code = code;
    this.status = status;
    this.requestId = requestId;
  }
}

export interface HealthAnswer {
  serviceVersion: string;
}

export interface AiTestRequest {
  text: string;
  clientRequestId: string;
  appVersion: string;
}

export interface AiTestAnswer {
  output: string;
  model: string;
  latencyMs: number;
  inputTokens?: number;
  outputTokens?: number;
  requestId: string;
}

export interface TestServiceClient {
  health(): Promise<HealthAnswer>;
  runAiTest(body: AiTestRequest, accessToken: string | null): Promise<AiTestAnswer>;
}

export interface TestServiceOptions {
  timeoutMs?: number;
  fetch?: typeof fetch;
}

const text = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** The part of an error answer's body that is text, each part on its own. */
function errorParts(body: unknown): { code: string | null; message: string | null; requestId: string | null } {
  const error = typeof body === 'object' && body !== null ? (body as { error?: unknown }).error : undefined;
  const parts = typeof error === 'object' && error !== null ? (error as Record<string, unknown>) : {};
  return { code: text(parts.code), message: text(parts.message), requestId: text(parts.requestId) };
}

export function testServiceClient(baseAddress: string, options: TestServiceOptions = {}): TestServiceClient {
  const base = baseAddress.replace(/\/+$/, '');
  const timeoutMs = options.timeoutMs ?? defaultTimeoutMs;
  const send = options.fetch ?? ((input, init) => fetch(input, init));

  async function request(path: string, method: string, body?: unknown, token?: string | null): Promise<unknown> {
    const headers: Record<string, string> = {};
    if (body !== undefined) headers['content-type'] = 'application/json';
    if (token) headers.authorization = `Bearer ${token}`;

    // Without an address there is no service to reach; a bare path would
    // ask the page's own origin instead.
    if (!base) throw new BetaApiError('连不上测试服务', 'network_unreachable');

    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    let response: Response;
    try {
      response = await send(`${base}${path}`, {
        method,
        headers,
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: controller.signal,
      });
    } catch (error) {
      if (controller.signal.aborted || (error instanceof Error && error.name === 'AbortError'))
        throw new BetaApiError('服务没有在时限内回应', 'timeout');
      throw new BetaApiError('连不上测试服务', 'network_unreachable');
    } finally {
      clearTimeout(timer);
    }

    if (!response.ok) {
      let parsed: unknown = null;
      try {
        parsed = await response.json();
      } catch {
        parsed = null;
      }
      const parts = errorParts(parsed);
      throw new BetaApiError(
        parts.message ?? `服务返回 ${response.status}`,
        parts.code ?? 'request_failed',
        response.status,
        parts.requestId,
      );
    }
    if (response.status === 204 || response.status === 202) return undefined;
    return response.json();
  }

  return {
    async health() {
      return answerOf<HealthAnswer>(await request('/health', 'GET'));
    },
    async runAiTest(body, accessToken) {
      return answerOf<AiTestAnswer>(await request('/v1/ai/test', 'POST', body, accessToken));
    },
  };
}

/**
 * A body-less answer (204, 202) carries nothing to show; it must not pass
 * for a result with empty fields.
 */
function answerOf<T>(body: unknown): T {
  if (typeof body !== 'object' || body === null) throw new Error('the test service answered without a body');
  return body as T;
}
