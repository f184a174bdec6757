import { afterEach, describe, expect, it } from 'vitest';
import type { Item } from '../../shared/bindings';
import { setTransport } from '../../shared/transport';
import { item } from '../../tests/fakeCore';
import { fakeTransport } from '../../tests/fakeTransport';
import { loadBin, selectBinRows } from './binSlice';
import { makePageStore } from './pageStore';

afterEach(() => setTransport(null));

const binned = (id: string, title: string): Item => item({ id, title, deletedAt: '2026-08-01T09:00' });

/** A core whose bin answers each read when the test lets it. */
function heldBin() {
  const answers: ((items: Item[]) => void)[] = [];
  const refusals: ((error: unknown) => void)[] = [];
  fakeTransport({
    list_trash: () =>
      new Promise<Item[]>((resolve, reject) => {
        answers.push(resolve);
        refusals.push(reject);
      }),
  });
  return { answers, refusals };
}

const titles = (store: ReturnType<typeof makePageStore>) => selectBinRows(store.getState())?.map((r) => r.title) ?? null;

describe('the bin slice', () => {
  it('holds nothing until the first read answers, then the records binned', async () => {
    const { answers } = heldBin();
    const store = makePageStore();
    const read = store.dispatch(loadBin());
    expect(titles(store)).toBeNull();
    answers[0]!([binned('itm_a', '旧报告')]);
    await read;
    expect(titles(store)).toEqual(['旧报告']);
  });

  it('keeps the newest read when an older one answers after it', async () => {
    const { answers } = heldBin();
    const store = makePageStore();
    const older = store.dispatch(loadBin());
    const newer = store.dispatch(loadBin());
    answers[1]!([binned('itm_b', '新')]);
    await newer;
    answers[0]!([binned('itm_a', '旧')]);
    await older;
    expect(titles(store)).toEqual(['新']);
  });

  it('drops an older answer that arrives while the newest is still running', async () => {
    const { answers } = heldBin();
    const store = makePageStore();
    const older = store.dispatch(loadBin());
    const newer = store.dispatch(loadBin());
    answers[0]!([binned('itm_a', '旧')]);
    await older;
    expect(titles(store)).toBeNull();
    answers[1]!([binned('itm_b', '新')]);
    await newer;
    expect(titles(store)).toEqual(['新']);
  });

  it('a refused read keeps the rows last read and rejects when unwrapped', async () => {
    const { answers, refusals } = heldBin();
    const store = makePageStore();
    const first = store.dispatch(loadBin());
    answers[0]!([binned('itm_a', '旧报告')]);
    await first;
    const second = store.dispatch(loadBin());
    refusals[1]!({ code: 'db', message: '数据库忙', retryable: true });
    await expect(second.unwrap()).rejects.toMatchObject({ message: '数据库忙' });
    expect(titles(store)).toEqual(['旧报告']);
  });
});
