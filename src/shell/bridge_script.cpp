#include "shell/bridge_script.hpp"

namespace tolvik::shell {

std::string_view bridge_script() {
  static constexpr std::string_view kScript = R"JS((() => {
  if (window.__TOLVIK__) return;
  const channel = window.webkit.messageHandlers.tolvik;
  const post = (message) => channel.postMessage(JSON.stringify(message));
  const settle = (answer) => {
    if ('ok' in answer) return answer.ok;
    if ('error' in answer) throw answer.error;
    throw answer.refused;
  };
  // Taken before any page script runs, so a page cannot swap them.
  const fetchHeld = window.fetch.bind(window);
  const bodyOf = Object.getOwnPropertyDescriptor(Response.prototype, 'body').get;
  const readerOf = ReadableStream.prototype.getReader;
  const readChunk = ReadableStreamDefaultReader.prototype.read;
  const Decoder = TextDecoder;
  const decode = TextDecoder.prototype.decode;
  // A large answer waits in the shell and its address comes instead: the
  // envelope is fetched once from there and parsed here. Its text is decoded
  // chunk by chunk while the rest is still arriving; the response's own
  // json() would decode all of it only once the last byte is in.
  const unhold = async (answer) => {
    if (!('held' in answer)) return answer;
    const response = await fetchHeld(answer.held, { cache: 'no-store' }).catch(() => null);
    if (!response || !response.ok) throw new Error('the answer could not be fetched');
    const reader = readerOf.call(bodyOf.call(response));
    const decoder = new Decoder();
    let text = '';
    for (;;) {
      const { done, value } = await readChunk.call(reader);
      if (done) break;
      text += decode.call(decoder, value, { stream: true });
    }
    return JSON.parse(text + decode.call(decoder));
  };
  // async, so a value JSON cannot carry rejects instead of throwing. The
  // answer arrives as the envelope's JSON text and is parsed here.
  const call = async (message) => settle(await unhold(JSON.parse(await post(message))));
  const json = (value) => JSON.stringify(value === undefined ? null : value);

  const listeners = new Map();
  let nextListener = 1;

  const invoke = async (cmd, args) =>
    call({ kind: 'invoke', cmd: String(cmd), args: JSON.stringify(args === undefined ? {} : args) });

  const listen = (event, handler) => {
    if (typeof handler !== 'function') return Promise.reject(new TypeError('listen needs a handler'));
    const name = String(event);
    const id = nextListener++;
    if (!listeners.has(name)) listeners.set(name, new Map());
    listeners.get(name).set(id, handler);
    const unlisten = () => {
      const group = listeners.get(name);
      if (!group) return;
      group.delete(id);
      if (group.size === 0) listeners.delete(name);
    };
    return Promise.resolve(unlisten);
  };

  const emit = async (event, payload) => {
    await call({ kind: 'emit', event: String(event), payload: json(payload) });
  };

  const deliver = (event, payload) => {
    const group = listeners.get(event);
    if (!group) return;
    for (const handler of [...group.values()]) {
      try { handler({ event, payload }); } catch (error) { console.error(error); }
    }
  };

  const shellCall = async (action, fields) => call(Object.assign({ kind: 'shell', action }, fields));
  const shell = Object.freeze({
    openUrl: (url) => shellCall('open_url', { url: String(url) }).then(() => undefined),
    revealFile: (path) => shellCall('reveal_file', { path: String(path) }).then(() => undefined),
    restart: () => shellCall('restart', {}).then(() => undefined),
  });

  // The nearest marked element decides: "false" never drags, the pressed
  // element itself drags, an ancestor drags only when marked "deep".
  const startsDrag = (target) => {
    let element = target instanceof Element ? target : target && target.parentElement;
    for (let self = true; element; element = element.parentElement, self = false) {
      const mark = element.getAttribute('windowDragRegion');
      if (mark === null) continue;
      if (mark === 'false') return false;
      return self || mark === 'deep';
    }
    return false;
  };
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || event.detail > 1 || !startsDrag(event.target)) return;
    shellCall('start_dragging', {}).catch(() => {});
  }, true);

  Object.defineProperty(window, '__TOLVIK__', {
    value: Object.freeze({ invoke, listen, emit, shell, __deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";
  return kScript;
}

}  // namespace tolvik::shell
