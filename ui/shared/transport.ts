// The road from a page to the core. Inside the application the shell's
// built-in script offers `window.__TOLVIK__`; in a plain browser the pages
// talk to the command driver over the origin they were served from.
//
// Both roads answer the same way: a command's value resolves, a command's
// failure rejects with the AppError object, a refusal by the shell rejects
// with its plain text, and a failure of the road itself rejects with an
// Error.

export interface BackendEvent<T = unknown> {
  event: string;
  payload: T;
}

export type Unlisten = () => void;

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

type Answer = { ok: unknown } | { error: unknown } | { refused: string };

function settle(answer: unknown): unknown {
  if (typeof answer === 'object' && answer !== null) {
    if ('ok' in answer) return (answer as { ok: unknown }).ok;
    if ('error' in answer) throw (answer as { error: unknown }).error;
    if ('refused' in answer) throw String((answer as { refused: unknown }).refused);
  }
  throw new Error('the command driver sent an answer this page cannot read');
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
  const handlers = new Map<string, Set<(event: BackendEvent) => void>>();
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
        for (const handler of [...(handlers.get(parsed.event) ?? [])]) {
          try {
            handler({ event: parsed.event, payload: parsed.payload });
          } catch (error) {
            console.error(error);
          }
        }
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
      const own = (e: BackendEvent) => handler(e);
      let group = handlers.get(event);
      if (!group) handlers.set(event, (group = new Set()));
      group.add(own);
      return () => {
        const current = handlers.get(event);
        if (!current) return;
        current.delete(own);
        if (current.size === 0) handlers.delete(event);
      };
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

// Every command that may change what the lists hold counts as a write, once
// when it is sent and once when it settles: a load that began before the
// second count may have read the records without it. The `list_` and `get_`
// reads and the commands below leave the records as they are; any other
// command counts, so one added later is never missed.
const leavesRecords = new Set([
  'greet',
  'hotkey_status',
  'hotkey_permission_target',
  'request_hotkey_permission',
  'beta_client_info',
  'beta_service_settings',
  'check_update',
  'download_and_install_update',
  'open_attachment',
  'open_capture_attachment',
  'pick_capture_attachments',
  'grab_selection',
  'show_capture_window',
  'hide_capture_window',
  'focus_main_window',
  'resize_capture_window',
  'capture_region',
]);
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

export function invoke<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
  const answer = current().invoke(cmd, args) as Promise<T>;
  if (cmd.startsWith('list_') || cmd.startsWith('get_') || leavesRecords.has(cmd)) return answer;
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
