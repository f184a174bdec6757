// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../../shared/transport';
import { fakeCore, item } from '../../tests/fakeCore';
import { loadSlices, makePageStore } from '../data/pageStore';
import { preloadEditorOnceRecordsAreDrawn } from './preloadEditor';

const nextFrameAndTask = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));

afterEach(() => setTransport(null));

describe('preloadEditorOnceRecordsAreDrawn', () => {
  it('waits for the first records, then loads the editors after the frame that shows them', async () => {
    fakeCore([item({ id: 'itm_1' })]);
    const store = makePageStore();
    const preload = vi.fn(() => Promise.resolve());
    preloadEditorOnceRecordsAreDrawn(store, preload);
    await nextFrameAndTask();
    expect(preload).not.toHaveBeenCalled();

    await loadSlices(['task', 'note', 'event'], store);
    expect(preload).not.toHaveBeenCalled();
    await nextFrameAndTask();
    await nextFrameAndTask();
    expect(preload).toHaveBeenCalledTimes(1);

    // Later loads do not ask again.
    await loadSlices(['task'], store);
    await nextFrameAndTask();
    await nextFrameAndTask();
    expect(preload).toHaveBeenCalledTimes(1);
  });

  it('loads them also when the records failed to load, and says why a load failed', async () => {
    setTransport({
      invoke: () => Promise.reject(new Error('the core is gone')),
      listen: () => Promise.resolve(() => {}),
      emit: () => Promise.resolve(),
    });
    const store = makePageStore();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const preload = vi.fn(() => Promise.reject(new Error('no chunk')));
    preloadEditorOnceRecordsAreDrawn(store, preload);
    await loadSlices(['task'], store).catch(() => {});
    await nextFrameAndTask();
    await nextFrameAndTask();
    expect(store.getState().task.status).toBe('failed');
    expect(preload).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith(expect.objectContaining({ message: 'no chunk' }));
    error.mockRestore();
  });
});
