// The handlers a page listens to the core's events with, by event name: a
// handler that throws is reported and the others still get the event.

export interface BackendEvent<T = unknown> {
  event: string;
  payload: T;
}

export type Unlisten = () => void;

export interface EventHandlers {
  /** Adds a handler for `event`; the function returned removes it again. */
  add(event: string, handler: (event: BackendEvent) => void): Unlisten;
  /** Calls every handler of `event` that was there when it came. */
  deliver(event: string, payload: unknown): void;
}

export function eventHandlers(): EventHandlers {
  const byName = new Map<string, Set<(event: BackendEvent) => void>>();
  return {
    add(event, handler) {
      // Its own function, so one handler added twice is removed once each time.
      const own = (e: BackendEvent) => handler(e);
      let group = byName.get(event);
      if (!group) byName.set(event, (group = new Set()));
      group.add(own);
      return () => {
        const current = byName.get(event);
        if (!current) return;
        current.delete(own);
        if (current.size === 0) byName.delete(event);
      };
    },
    deliver(event, payload) {
      for (const handler of [...(byName.get(event) ?? [])]) {
        try {
          handler({ event, payload });
        } catch (error) {
          console.error(error);
        }
      }
    },
  };
}
