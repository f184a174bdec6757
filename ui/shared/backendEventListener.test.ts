// @vitest-environment happy-dom
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backendEventListener, type EventName } from './client';
import { setTransport, type BackendEvent, type Transport } from './transport';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

interface Subscription {
  event: string;
  handler: (event: BackendEvent) => void;
  unlisten: ReturnType<typeof vi.fn>;
  /** Completes the listen request. */
  grant(): void;
  refuse(): void;
}

// A shell whose listen requests complete only when the test says so.
function slowShell() {
  const subscriptions: Subscription[] = [];
  const transport: Transport = {
    invoke: () => Promise.reject(new Error('not used')),
    emit: () => Promise.reject(new Error('not used')),
    listen(event, handler) {
      return new Promise((resolve, reject) => {
        const unlisten = vi.fn();
        subscriptions.push({
          event,
          handler,
          unlisten,
          grant: () => resolve(unlisten),
          refuse: () => reject(new Error('no event permission')),
        });
      });
    },
  };
  setTransport(transport);
  return {
    subscriptions,
    /** Sends an event to every handler ever handed to listen, stopped or not. */
    send(event: string, payload: unknown) {
      for (const s of subscriptions) if (s.event === event) s.handler({ event, payload });
    },
  };
}

function Listener(props: { name: EventName; onPayload: (payload: unknown) => void }) {
  backendEventListener(props.name, props.onPayload);
  return null;
}

// For the type checker only: a name outside the event table is none to listen
// to, and a handler takes the payload its event carries.
export function notTypedRight() {
  // @ts-expect-error not an event of the table
  backendEventListener('tolvik://not-an-event', () => {});
  // @ts-expect-error the selection's payload is a text
  backendEventListener('tolvik://selection-text', (payload: number) => payload);
}

let root: Root;

beforeEach(() => {
  root = createRoot(document.createElement('div'));
});

afterEach(() => {
  act(() => root.unmount());
  setTransport(null);
});

const render = (name: EventName, onPayload: (payload: unknown) => void) =>
  act(() => root.render(createElement(Listener, { name, onPayload })));

describe('backendEventListener', () => {
  it('calls the latest handler with each payload, without subscribing again on a new render', async () => {
    const shell = slowShell();
    const first = vi.fn();
    const second = vi.fn();
    render('tolvik://selection-text', first);
    await act(async () => shell.subscriptions[0]!.grant());
    shell.send('tolvik://selection-text', '第一段');
    render('tolvik://selection-text', second);
    shell.send('tolvik://selection-text', '第二段');
    expect(first.mock.calls).toEqual([['第一段']]);
    expect(second.mock.calls).toEqual([['第二段']]);
    expect(shell.subscriptions).toHaveLength(1);
  });

  it('stops at once when the component unmounts before its listen request completes', async () => {
    const shell = slowShell();
    const handler = vi.fn();
    render('tolvik://capture-shown', handler);
    act(() => root.unmount());
    const subscription = shell.subscriptions[0]!;
    await act(async () => subscription.grant());
    expect(subscription.unlisten).toHaveBeenCalledTimes(1);
    shell.send('tolvik://capture-shown', null);
    expect(handler).not.toHaveBeenCalled();
    root = createRoot(document.createElement('div'));
  });

  it('stops on unmount and hears nothing afterwards', async () => {
    const shell = slowShell();
    const handler = vi.fn();
    render('tolvik://voice-toggle', handler);
    await act(async () => shell.subscriptions[0]!.grant());
    act(() => root.unmount());
    expect(shell.subscriptions[0]!.unlisten).toHaveBeenCalledTimes(1);
    shell.send('tolvik://voice-toggle', null);
    expect(handler).not.toHaveBeenCalled();
    root = createRoot(document.createElement('div'));
  });

  it('moves to the new name when the name changes', async () => {
    const shell = slowShell();
    const handler = vi.fn();
    render('tolvik://capture-shown', handler);
    await act(async () => shell.subscriptions[0]!.grant());
    render('tolvik://voice-toggle', handler);
    await act(async () => shell.subscriptions[1]!.grant());
    expect(shell.subscriptions[0]!.unlisten).toHaveBeenCalledTimes(1);
    expect(shell.subscriptions[1]!.unlisten).not.toHaveBeenCalled();
    shell.send('tolvik://capture-shown', 'old');
    shell.send('tolvik://voice-toggle', 'new');
    expect(handler.mock.calls).toEqual([['new']]);
  });

  it('says nothing when the listen request fails', async () => {
    const shell = slowShell();
    const handler = vi.fn();
    render('tolvik://selection-text', handler);
    await act(async () => shell.subscriptions[0]!.refuse());
    expect(handler).not.toHaveBeenCalled();
  });
});
