// The road from a page to the core. Inside the application the shell's
// built-in script offers `window.__TOLVIK__`; in a plain browser the pages
// talk to the command driver over the origin they were served from.
//
// Both roads answer the same way: a command's value resolves, a command's
// failure rejects with the AppError object, a refusal by the shell rejects
// with its plain text, and a failure of the road itself rejects with an
// Error.

import { settle, type Answer } from './answer';
import { eventHandlers, type BackendEvent, type Unlisten } from './eventHandlers';

export type { BackendEvent, Unlisten };

export interface Transport {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: BackendEvent) => void): Promise<Unlisten>;
  emit(event: string, payload: unknown): Promise<void>;
}

declare global {
  interface Window {
    __TOLVIK__?: Transport;
  }
}

/** The window label the page calls as: "capture" for the panel, else "main". */
export function windowLabelOf(location: { pathname: string; search: string }): string {
  const override = new URLSearchParams(location.search).get('window');
  if (override) return override;
  return /(^|\/)capture\.html$/.test(location.pathname) ? 'capture' : 'main';
}

/** The command driver's HTTP road, for pages served by `tolvik-call --http`. */
export function httpTransport(windowLabel: string, base = ''): Transport {
  const label = encodeURIComponent(windowLabel);

  async function post(path: string, body: unknown): Promise<Response> {
    let response: Response;
    try {
      response = await fetch(`${base}${path}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body === undefined ? null : body),
      });
    } catch (e) {
      throw e instanceof Error ? e : new Error(String(e));
    }
    if (!response.ok) throw new Error(`the command driver answered ${response.status} for ${path}`);
    return response;
  }

  // One event stream per page, opened by the first listener.
  const handlers = eventHandlers();
  let stream: Promise<EventSource> | null = null;

  function openStream(): Promise<EventSource> {
    stream ??= new Promise<EventSource>((resolve, reject) => {
      const source = new EventSource(`${base}/events?window=${label}`);
      source.onopen = () => resolve(source);
      source.onerror = () => {
        // Closed means the driver refused the stream; otherwise it retries.
        if (source.readyState === EventSource.CLOSED) {
          stream = null;
          reject(new Error('the command driver refused the event stream'));
        }
      };
      source.onmessage = (message: MessageEvent<string>) => {
        let parsed: BackendEvent;
        try {
          parsed = JSON.parse(message.data) as BackendEvent;
        } catch {
          return;
        }
        handlers.deliver(parsed.event, parsed.payload);
      };
    });
    return stream;
  }

  return {
    async invoke(cmd, args) {
      const response = await post(`/call/${label}/${encodeURIComponent(cmd)}`, args);
      let answer: Answer;
      try {
        answer = (await response.json()) as Answer;
      } catch (e) {
        throw e instanceof Error ? e : new Error(String(e));
      }
      return settle(answer);
    },

    async listen(event, handler) {
      // Resolves once the stream is open, so nothing sent after that is missed.
      await openStream();
      return handlers.add(event, handler);
    },

    async emit(event, payload) {
      await post(`/emit/${label}/${encodeURIComponent(event)}`, payload);
    },
  };
}

const noShell: Transport = {
  invoke: () => Promise.reject(new Error('no desktop shell: the page runs outside the application')),
  listen: () => Promise.reject(new Error('no desktop shell: the page runs outside the application')),
  emit: () => Promise.reject(new Error('no desktop shell: the page runs outside the application')),
};

let chosen: Transport | null = null;

function current(): Transport {
  if (chosen) return chosen;
  if (typeof window === 'undefined') return noShell;
  if (window.__TOLVIK__) return (chosen = window.__TOLVIK__);
  const { protocol } = window.location;
  if (protocol === 'http:' || protocol === 'https:') return (chosen = httpTransport(windowLabelOf(window.location)));
  return noShell;
}

/** Puts another road in place (tests); null goes back to finding one. */
export function setTransport(transport: Transport | null): void {
  chosen = transport;
}

/**
 * Whether a command may change what the database holds, as the command table
 * marks it; the generated client passes it with every call.
 */
export type CommandEffect = 'reads' | 'writes';

// A write counts once when it is sent and once when it settles: a load that
// began before the second count may have read the records without it.
let writes = 0;
const unanswered = new Set<Promise<unknown>>();

/** How many times a write was sent or settled since the page started. */
export function writeCount(): number {
  return writes;
}

/**
 * Resolves once every write sent so far, and every write sent while those
 * were waiting, has its answer (or its failure).
 */
export async function writesAnswered(): Promise<void> {
  // A write that settles may send the next one in its own continuation.
  await Promise.resolve();
  while (unanswered.size > 0) {
    await Promise.allSettled([...unanswered]);
    await Promise.resolve();
  }
}

export function invoke<T>(cmd: string, args: Record<string, unknown>, effect: CommandEffect): Promise<T> {
  const answer = current().invoke(cmd, args) as Promise<T>;
  if (effect === 'reads') return answer;
  writes += 1;
  unanswered.add(answer);
  const settled = () => {
    writes += 1;
    unanswered.delete(answer);
  };
  answer.then(settled, settled);
  return answer;
}

export function listen<T>(event: string, handler: (event: BackendEvent<T>) => void): Promise<Unlisten> {
  return current().listen(event, handler as (event: BackendEvent) => void);
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return current().emit(event, payload);
}
