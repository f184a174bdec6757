// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Item } from '../../../shared/bindings';
import { item } from '../../../tests/fakeCore';
import { setTransport } from '../../../shared/transport';
import type { RecordEntry } from '../../data/records';
import { mount, project, useStoredEntry as useEntry, rowWorld } from '../rows/rowHarness';
import { KindPopover } from './KindPopover';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;


beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 10, 15, 30));
});

let cleanup: (() => Promise<void>) | null = null;
afterEach(async () => {
  await cleanup?.();
  cleanup = null;
  vi.useRealTimers();
  setTransport(null);
});

const task = (over: Partial<Item> = {}) => item({ id: 'itm_t', title: '写周报', ...over });
const event = (over: Partial<Item> = {}) => item({ id: 'itm_e', kind: 'event', status: 'scheduled', title: '周会', ...over });

describe('the kind popover', () => {
  async function showPopover(record: Item, handlers: { onEscape?: () => void } = {}) {
    const w = await rowWorld({ items: [record], projects: [project({ id: 'prj_1', name: '家里' })] });
    const changed: string[] = [];
    const closed = vi.fn();
    const Live = () => {
      const entry = useEntry(record.id);
      return entry ? (
        <KindPopover
          entry={entry}
          point={{ x: 40, y: 40 }}
          projectNames={new Map([['prj_1', '家里']])}
          onChangeKind={(kind) => changed.push(kind)}
          onClose={closed}
          onEscape={handlers.onEscape}
        />
      ) : null;
    };
    const view = await mount(w.store, () => <Live />);
    cleanup = view.unmount;
    return { view, changed, closed };
  }

  it('shows the card opened with the choice of event or task, never note', async () => {
    const { view, changed } = await showPopover(event({ projectId: 'prj_1', at: '2026-08-01T09:00' }));
    const group = view.byLabel('这是什么');
    expect([...group!.querySelectorAll('button')].map((b) => [b.textContent, b.getAttribute('aria-pressed')])).toEqual([
      ['事件', 'true'],
      ['任务', 'false'],
    ]);
    expect(view.byText('Hide details for event 周会', 'span')).toBeDefined();
    expect(view.byLabel('换个项目，现在在「家里」')).toBeDefined();
    await view.click(view.byText('任务', 'button'));
    expect(changed).toEqual(['task']);
    await view.rightClick(view.container.querySelector('.record-row')!);
    expect(view.all('[role="menuitem"]').map((b) => b.textContent)).not.toContain('在时间线中查看');
  });

  it('shows the store\'s copy when its owner holds on to the entry it opened with', async () => {
    const w = await rowWorld({ items: [task()] });
    const opened: RecordEntry = { kind: 'task', task: w.store.getState().task.all[0]! };
    const view = await mount(w.store, () => <KindPopover entry={opened} point={{ x: 40, y: 40 }} projectNames={new Map()} onClose={() => {}} />);
    cleanup = view.unmount;
    await view.click(view.byLabel('Star 写周报'));
    expect(view.byLabel('Star 写周报')?.getAttribute('aria-pressed')).toBe('true');
    await view.rightClick(view.container.querySelector('.record-row')!);
    expect(view.all('[role="menuitem"]').map((b) => b.textContent)).toContain('取消星标');
  });

  it('Escape calls its Escape action when given, else closes; a press outside closes', async () => {
    const onEscape = vi.fn();
    const first = await showPopover(task(), { onEscape });
    await first.view.key(document.body, 'Escape');
    expect(onEscape).toHaveBeenCalledTimes(1);
    expect(first.closed).not.toHaveBeenCalled();
    await first.view.click(document.body);
    expect(first.closed).toHaveBeenCalledTimes(1);
    await cleanup?.();
    cleanup = null;
    const second = await showPopover(task());
    await second.view.key(document.body, 'Escape');
    expect(second.closed).toHaveBeenCalledTimes(1);
  });
});
