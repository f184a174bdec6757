// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Provider } from 'react-redux';
import { fakeCore, item } from '../../../tests/fakeCore';
import { CarryLabel } from '../../parts/carry/CarryLabel';
import { recordCarryEvent } from '../../parts/carry/recordCarryEvents';
import { deleteWithUndo, undoDeleteHolder, undoHoldMs } from '../../data/deleteWithUndo';
import { loadTasks, makePageStore } from '../../data/pageStore';
import { storeRecordBin } from '../../data/recordCommands';
import { NoticeStrip } from './NoticeStrip';
import { showNotice } from '../../data/notices';
import { UndoBar } from './UndoBar';
import { written } from '../../data/writeResult';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let container: HTMLElement;
beforeEach(() => {
  vi.useFakeTimers();
  container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
});
afterEach(async () => {
  await act(async () => root.unmount());
  container.remove();
  undoDeleteHolder.clear();
  vi.useRealTimers();
});

const text = (selector: string) => container.querySelector(selector)?.textContent ?? null;

describe('noticeStrip', () => {
  it('a second notice replaces the first and stays a full three seconds', async () => {
    await act(async () => root.render(<NoticeStrip />));
    await act(async () => showNotice('一'));
    await act(async () => vi.advanceTimersByTime(2_000));
    await act(async () => showNotice('二'));
    await act(async () => vi.advanceTimersByTime(2_999));
    expect(text('.notice-message')).toBe('二');
    await act(async () => vi.advanceTimersByTime(1));
    expect(text('.notice-strip')).toBeNull();
  });
});

describe('undoBar', () => {
  it('offers the held record and takes it out of the bin after the lists dropped it', async () => {
    const core = fakeCore([item({ id: 'itm_a', title: '', deletedAt: '2026-08-01T09:00' })]);
    const write = vi.fn(async () => written);
    await act(async () =>
      root.render(
        <Provider store={makePageStore()}>
          <UndoBar write={write} />
        </Provider>,
      ),
    );
    expect(text('.undo-bar')).toBeNull();
    await act(async () => undoDeleteHolder.set({ kind: 'task', id: 'itm_a' }, ''));
    expect(text('.undo-bar span')).toBe('已删除「未命名」');
    await act(async () => [...container.querySelectorAll('button')].find((b) => b.textContent?.includes('撤销'))!.click());
    expect(undoDeleteHolder.current()).toBeNull();
    expect(text('.undo-bar')).toBeNull();
    await act(async () => vi.runAllTimersAsync());
    expect(write).not.toHaveBeenCalled();
    expect(core.names()).toEqual(['save_item', 'list_all_items']);
    expect(core.calls[0]?.args).toMatchObject({ id: 'itm_a', saveInput: { deleted: false } });
    expect(core.items.get('itm_a')?.deletedAt).toBeNull();
  });
});

describe('undoBar over two binned records', () => {
  it('shows only the second of two records binned within eight seconds, and undoing restores only it', async () => {
    fakeCore([item({ id: 'itm_a', title: '买菜' }), item({ id: 'itm_b', title: '写周报', ord: 2 })]);
    const store = makePageStore();
    await act(async () => void (await store.dispatch(loadTasks())));
    const writes: string[] = [];
    const write = vi.fn(async (ref: { id: string }, patch: object) => {
      writes.push(`${ref.id} ${JSON.stringify(patch)}`);
      return written;
    });
    const bin = deleteWithUndo(write, storeRecordBin(store));
    await act(async () =>
      root.render(
        <Provider store={store}>
          <UndoBar write={write} />
        </Provider>,
      ),
    );
    await act(async () => bin.remove({ kind: 'task', id: 'itm_a' }, '买菜'));
    await act(async () => vi.advanceTimersByTime(5_000));
    await act(async () => bin.remove({ kind: 'task', id: 'itm_b' }, '写周报'));
    expect(text('.undo-bar span')).toBe('已删除「写周报」');
    writes.length = 0;
    await act(async () => [...container.querySelectorAll('button')].find((b) => b.textContent?.includes('撤销'))!.click());
    expect(writes).toEqual(['itm_b {"deletedAt":null,"deletedWithParent":false}']);
    expect(text('.undo-bar')).toBeNull();
  });

  it('goes when the eight seconds run out, and its dismiss button only hides it', async () => {
    const write = vi.fn(async () => written);
    await act(async () =>
      root.render(
        <Provider store={makePageStore()}>
          <UndoBar write={write} />
        </Provider>,
      ),
    );
    await act(async () => undoDeleteHolder.set({ kind: 'note', id: 'itm_n' }, '想法'));
    await act(async () => vi.advanceTimersByTime(undoHoldMs - 1));
    expect(text('.undo-bar span')).toBe('已删除「想法」');
    await act(async () => vi.advanceTimersByTime(1));
    expect(text('.undo-bar')).toBeNull();
    await act(async () => undoDeleteHolder.set({ kind: 'note', id: 'itm_n' }, '想法'));
    await act(async () => container.querySelector<HTMLElement>('[aria-label="关掉这条提示"]')!.click());
    expect(text('.undo-bar')).toBeNull();
    expect(write).not.toHaveBeenCalled();
  });
});

describe('carryLabel', () => {
  it('follows the carry 12 px right of and below the pointer and goes when it ends', async () => {
    await act(async () => root.render(<CarryLabel />));
    const carry = (detail: unknown) => window.dispatchEvent(new CustomEvent(recordCarryEvent, { detail }));
    await act(async () => carry({ ref: { kind: 'task', id: 'itm_a' }, title: '', x: 100, y: 40 }));
    const label = container.querySelector<HTMLElement>('.carry-label');
    expect([label?.textContent, label?.style.left, label?.style.top, label?.getAttribute('aria-hidden')]).toEqual([
      '未命名',
      '112px',
      '52px',
      'true',
    ]);
    await act(async () => carry(null));
    expect(container.querySelector('.carry-label')).toBeNull();
  });
});
