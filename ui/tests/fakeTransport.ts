// A stand-in for the shell's script interface: records every call and
// answers from a table of handlers, one per wire name.

import { setTransport, type BackendEvent, type Transport } from '../shared/transport';

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

/** Returns the value, or throws what the call rejects with. */
export type Handler = (args: Record<string, unknown>) => unknown;

export function fakeTransport(handlers: Record<string, Handler> = {}) {
  const calls: Call[] = [];
  const listeners = new Map<string, Set<(event: BackendEvent) => void>>();
  const transport: Transport = {
    async invoke(cmd, args) {
      // The shell sees the arguments as JSON text.
      const sent = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
      calls.push({ cmd, args: sent });
      const handler = handlers[cmd];
      if (!handler) throw `command \`${cmd}\` not found`;
      return handler(sent);
    },
    async listen(event, handler) {
      let group = listeners.get(event);
      if (!group) listeners.set(event, (group = new Set()));
      group.add(handler);
      return () => group.delete(handler);
    },
    async emit(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    },
  };
  setTransport(transport);
  return {
    transport,
    calls,
    handlers,
    /** The wire names called so far, in order. */
    names: () => calls.map((c) => c.cmd),
    clear: () => calls.splice(0),
  };
}
