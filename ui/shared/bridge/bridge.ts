// The shell's script interface, `window.__TOLVIK__`, run in every window's
// top frame before any page script. The shell builds this file into an
// immediately run function and injects it (src/shell/bridge_script.cpp).
//
// Calls go to the shell as script messages; their replies carry the
// answer's envelope as JSON text. Events from the core arrive through
// `__deliver`, which the shell calls.

import { settle, type Answer } from '../answer';
import { eventHandlers, type BackendEvent } from '../eventHandlers';

interface ScriptChannel {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit: { messageHandlers: { tolvik: ScriptChannel } };
  }
}

type Message =
  | { kind: 'invoke'; cmd: string; args: string }
  | { kind: 'emit'; event: string; payload: string }
  | ({ kind: 'shell'; action: string } & Record<string, string>);

// A large answer comes as the address it waits at instead of the envelope.
type Envelope = Answer | { held: string };

function install(): void {
  if (window.__TOLVIK__) return;
  const channel = window.webkit.messageHandlers.tolvik;
  const post = (message: Message) => channel.postMessage(JSON.stringify(message));
  // Taken before any page script runs, so a page cannot swap them.
  const fetchHeld = window.fetch.bind(window);
  const bodyOf = Object.getOwnPropertyDescriptor(Response.prototype, 'body')!.get! as (
    this: Response,
  ) => ReadableStream<Uint8Array> | null;
  const readerOf = ReadableStream.prototype.getReader as (
    this: ReadableStream<Uint8Array>,
  ) => ReadableStreamDefaultReader<Uint8Array>;
  const readChunk = ReadableStreamDefaultReader.prototype.read as (
    this: ReadableStreamDefaultReader<Uint8Array>,
  ) => Promise<ReadableStreamReadResult<Uint8Array>>;
  const Decoder = TextDecoder;
  const decode = TextDecoder.prototype.decode as (
    this: TextDecoder,
    input?: Uint8Array,
    options?: TextDecodeOptions,
  ) => string;

  // A large answer waits in the shell and its address comes instead: the
  // envelope is fetched once from there and parsed here. Its text is decoded
  // chunk by chunk while the rest is still arriving; the response's own
  // json() would decode all of it only once the last byte is in.
  const unhold = async (answer: Envelope): Promise<Answer> => {
    if (!('held' in answer)) return answer;
    const response = await fetchHeld(answer.held, { cache: 'no-store' }).catch(() => null);
    if (!response || !response.ok) throw new Error('the answer could not be fetched');
    const body = bodyOf.call(response);
    if (!body) throw new Error('the answer could not be fetched');
    const reader = readerOf.call(body);
    const decoder = new Decoder();
    let text = '';
    for (;;) {
      const { done, value } = await readChunk.call(reader);
      if (done) break;
      text += decode.call(decoder, value, { stream: true });
    }
    return JSON.parse(text + decode.call(decoder)) as Answer;
  };
  // async, so a value JSON cannot carry rejects instead of throwing. The
  // answer arrives as the envelope's JSON text and is parsed here.
  const call = async (message: Message) =>
    settle(await unhold(JSON.parse(String(await post(message))) as Envelope));
  const json = (value: unknown) => JSON.stringify(value === undefined ? null : value);

  const handlers = eventHandlers();

  const invoke = async (cmd: string, args?: Record<string, unknown>) =>
    call({ kind: 'invoke', cmd: String(cmd), args: JSON.stringify(args === undefined ? {} : args) });

  const listen = (event: string, handler: (event: BackendEvent) => void) => {
    if (typeof handler !== 'function') return Promise.reject(new TypeError('listen needs a handler'));
    return Promise.resolve(handlers.add(String(event), handler));
  };

  const emit = async (event: string, payload: unknown) => {
    await call({ kind: 'emit', event: String(event), payload: json(payload) });
  };

  const shellCall = async (action: string, fields: Record<string, string>) =>
    call({ kind: 'shell', action, ...fields });
  const shell = Object.freeze({
    openUrl: (url: string) => shellCall('open_url', { url: String(url) }).then(() => undefined),
    revealFile: (path: string) => shellCall('reveal_file', { path: String(path) }).then(() => undefined),
    restart: () => shellCall('restart', {}).then(() => undefined),
  });

  // The nearest marked element decides: "false" never drags, the pressed
  // element itself drags, an ancestor drags only when marked "deep".
  const startsDrag = (target: EventTarget | null) => {
    let element = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
    for (let self = true; element; element = element.parentElement, self = false) {
      const mark = element.getAttribute('windowDragRegion');
      if (mark === null) continue;
      if (mark === 'false') return false;
      return self || mark === 'deep';
    }
    return false;
  };
  window.addEventListener(
    'mousedown',
    (event) => {
      if (event.button !== 0 || event.detail > 1 || !startsDrag(event.target)) return;
      shellCall('start_dragging', {}).catch(() => {});
    },
    true,
  );

  Object.defineProperty(window, '__TOLVIK__', {
    value: Object.freeze({ invoke, listen, emit, shell, __deliver: handlers.deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}

install();
