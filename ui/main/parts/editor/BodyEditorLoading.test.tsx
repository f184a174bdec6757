// @vitest-environment happy-dom
// The body editors load as a chunk of their own: what a card shows before
// they are in, and that an editor mounted after they are in never waits.
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../../shared/transport';
import { fakeCore, item } from '../../../tests/fakeCore';
import { loadSlices, makePageStore } from '../../data/pageStore';
import { BodyEditor } from './BodyEditor';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  setTransport(null);
  document.body.innerHTML = '';
});

async function mount(body: string) {
  fakeCore([item({ id: 'itm_1', body })]);
  const store = makePageStore();
  await loadSlices(['task'], store);
  const container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  // A render without waiting for anything it loads.
  act(() =>
    root!.render(
      <Provider store={store}>
        <MemoryRouter>
          <BodyEditor record={{ kind: 'task', id: 'itm_1', body }} />
        </MemoryRouter>
      </Provider>,
    ),
  );
  return container;
}

const until = async (test: () => boolean) => {
  for (let i = 0; i < 200 && !test(); i++) await act(async () => new Promise((r) => setTimeout(r, 10)));
  return test();
};

describe('BodyEditor while its chunk loads', () => {
  it('shows the body as text in the editor’s place, not as an editor, then the editor', async () => {
    const container = await mount('第一段\n\n第二段');
    const waiting = container.querySelector('.body-editor-waiting');
    expect(waiting?.textContent).toBe('第一段\n\n第二段');
    expect(container.querySelector('.body-editor-content')).toBeNull();

    expect(await until(() => container.querySelector('.body-editor-content.ProseMirror') !== null)).toBe(true);
    expect(container.querySelector('.body-editor-waiting')).toBeNull();
    expect(container.querySelector('.ProseMirror')?.textContent).toContain('第二段');
  });

  it('mounts an editor at once when the chunk is in, also one of a kind not mounted before', async () => {
    const short = await mount('');
    expect(short.querySelector('.body-editor-waiting')).toBeNull();
    expect(short.querySelector('.body-editor-content.ProseMirror')).not.toBeNull();
    await act(async () => root?.unmount());

    // A large body takes the chunked editor, which no test has mounted yet.
    const large = await mount(Array.from({ length: 3000 }, (_, i) => `第 ${i} 行`).join('\n\n'));
    expect(large.querySelector('.body-editor-waiting')).toBeNull();
    expect(large.querySelector('.body-editor-chunks')).not.toBeNull();
  });
});
