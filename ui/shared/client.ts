// What both pages use to reach the core: the generated command client and
// event names, the way a wrapped answer becomes a value or a thrown error,
// and a hook that listens to one event.

import { useEffect, useRef } from 'react';
import type { AppError, ErrorCode, EventName, EventPayloads, Result } from './bindings';
import { listen } from './transport';

export * from './bindings';

/**
 * A command that failed. A refusal by the shell (a window without the grant,
 * an argument that does not decode) has no code, no `retryable` and an empty
 * message.
 */
export class AppCallError extends Error {
  override name = 'AppCallError';
  declare readonly code?: ErrorCode;
  declare readonly retryable?: boolean;

  constructor(error: AppError | string) {
    super(typeof error === 'string' ? '' : error.message);
    if (typeof error !== 'string') {
      this.code = error.code;
      this.retryable = error.retryable;
    }
  }
}

/** The value of a wrapped answer; a failure is thrown as an AppCallError. */
export async function unwrapResult<T>(result: Promise<Result<T, AppError | string>> | Result<T, AppError | string>): Promise<T> {
  const settled = await result;
  if (settled.status === 'error') throw new AppCallError(settled.error);
  return settled.data;
}

/**
 * Calls `handler` with the payload of every `name` event while the calling
 * component is mounted. A new handler on each render neither resubscribes nor
 * misses events; a listen request that fails leaves the component without
 * events and says nothing.
 */
export function backendEventListener<N extends EventName>(name: N, handler: (payload: EventPayloads[N]) => void): void {
  const latest = useRef(handler);
  latest.current = handler;

  useEffect(() => {
    let live = true;
    let stop: (() => void) | null = null;
    listen<EventPayloads[N]>(name, (event) => {
      if (live) latest.current(event.payload);
    }).then(
      (unlisten) => {
        if (live) stop = unlisten;
        else unlisten();
      },
      () => {},
    );
    return () => {
      live = false;
      stop?.();
      stop = null;
    };
  }, [name]);
}
