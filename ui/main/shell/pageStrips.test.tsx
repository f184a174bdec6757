// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Provider } from 'react-redux';
import { fakeCore, item } from '../../tests/fakeCore';
import { undoDeleteHolder } from '../deleteWithUndo';
import { makePageStore } from '../pageStore';
import { NoticeStrip } from './NoticeStrip';
import { showNotice } from './notices';
import { UndoBar } from './UndoBar';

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
    const write = vi.fn(async () => {});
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
