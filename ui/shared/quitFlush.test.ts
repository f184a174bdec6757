// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { quitReadyEvent, quitRequestedEvent } from './bindings';
import { answerQuitRequests, commitBeforeQuit } from './quitFlush';
import { invoke, setTransport, type BackendEvent, type Transport } from './transport';

/** A road whose calls wait until the test answers them, recording what the page does. */
function heldRoad() {
  const log: string[] = [];
  const waiting = new Map<string, () => void>();
  const handlers = new Map<string, (event: BackendEvent) => void>();
  const transport: Transport = {
    invoke: (cmd) => {
      log.push(`sent ${cmd}`);
      return new Promise((resolve) => waiting.set(cmd, () => (log.push(`answered ${cmd}`), resolve(null))));
    },
    listen: async (event, handler) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
    emit: async (event) => {
      log.push(`emit ${event}`);
    },
  };
  return {
    log,
    transport,
    answer: (cmd: string) => waiting.get(cmd)?.(),
    deliver: (event: string) => handlers.get(event)?.({ event, payload: null }),
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  setTransport(null);
  document.body.innerHTML = '';
});

describe('answerQuitRequests', () => {
  it('says it takes part, then commits, blurs and waits for every write before it is ready again', async () => {
    const road = heldRoad();
    setTransport(road.transport);
    await answerQuitRequests();
    expect(road.log).toEqual([`emit ${quitReadyEvent}`]);
    road.log.length = 0;

    // A registered commit whose write, once answered, sends another.
    const leaveBody = commitBeforeQuit(() => {
      void invoke('save_item', {}, 'writes').then(() => invoke('set_item_tags', {}, 'writes'));
    });
    const gone = commitBeforeQuit(() => road.log.push('a commit that left'));
    gone();
    // A field that commits when it is left.
    const field = document.createElement('input');
    document.body.append(field);
    field.addEventListener('blur', () => void invoke('rename_project', {}, 'writes'));
    field.focus();

    road.deliver(quitRequestedEvent);
    await settle();
    expect(road.log).toEqual(['sent save_item', 'sent rename_project']);
    road.answer('rename_project');
    road.answer('save_item');
    await settle();
    expect(road.log).toEqual(['sent save_item', 'sent rename_project', 'answered rename_project', 'answered save_item', 'sent set_item_tags']);
    road.answer('set_item_tags');
    await settle();
    expect(road.log.slice(-2)).toEqual(['answered set_item_tags', `emit ${quitReadyEvent}`]);
    expect(document.activeElement).not.toBe(field);
    leaveBody();
  });

  it('is ready at once when nothing is held, and reads do not hold it', async () => {
    const road = heldRoad();
    setTransport(road.transport);
    await answerQuitRequests();
    road.log.length = 0;
    void invoke('list_all_items', {}, 'reads');
    road.deliver(quitRequestedEvent);
    await settle();
    expect(road.log).toEqual(['sent list_all_items', `emit ${quitReadyEvent}`]);
  });
});
