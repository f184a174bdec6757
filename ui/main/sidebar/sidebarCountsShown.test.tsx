// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { item } from '../../tests/fakeCore';
import { fakeSidebarCore, project } from '../../tests/fakeSidebarCore';
import { atNineThirtyEachTest, renderPage, settle, type RenderedPage } from '../../tests/renderPage';
import { taskPatched } from '../data/pageStore';

let page: RenderedPage | null = null;
atNineThirtyEachTest(
  () => page,
  () => (page = null),
);

// Frames are painted only when the test says so.
let frames: FrameRequestCallback[] = [];
function holdFrames() {
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', () => {});
}
async function paintFrame() {
  const due = frames;
  frames = [];
  await act(async () => due.forEach((callback) => callback(0)));
  await settle();
}
afterEach(() => vi.unstubAllGlobals());

const countOf = (selector: string) => page!.container.querySelector(`${selector} .sidebar-count`)?.textContent ?? null;
const counts = () => ({
  inbox: countOf('a[href="/inbox"]'),
  today: countOf('a[href="/today"]'),
  project: countOf('.sidebar-tree'),
});

const library = () =>
  fakeSidebarCore(
    [],
    [project({ id: 'prj_1', name: '周报' })],
    [
      item({ id: 'itm_a', at: '2026-08-01' }),
      item({ id: 'itm_b', at: '2026-08-01', projectId: 'prj_1' }),
      item({ id: 'itm_c', projectId: 'prj_1' }),
    ],
  );

describe('the sidebar counts', () => {
  it('show the frame after the records first arrive, and are right', async () => {
    holdFrames();
    library();
    page = await renderPage('/inbox');
    // The records and the tree are in; the page has drawn its first frame with them.
    expect(page.store.getState().task.all).toHaveLength(3);
    expect(page.container.querySelector('.sidebar-tree a')?.textContent).toContain('周报');
    expect(counts()).toEqual({ inbox: null, today: null, project: null });
    await paintFrame();
    expect(counts()).toEqual({ inbox: '1', today: '2', project: '2' });
  });

  it('follow a change of the records in the same frame once shown', async () => {
    library();
    page = await renderPage('/inbox');
    expect(counts()).toEqual({ inbox: '1', today: '2', project: '2' });
    holdFrames();
    await act(async () => page!.store.dispatch(taskPatched({ taskId: 'itm_b', patch: { status: 'done' } })));
    expect(counts()).toEqual({ inbox: '1', today: '1', project: '1' });
    await act(async () => page!.store.dispatch(taskPatched({ taskId: 'itm_c', patch: { projectId: null } })));
    expect(counts()).toEqual({ inbox: '2', today: '1', project: null });
  });
});
