// The body editors' chunk loads once the first records are in the page and
// drawn: its parse then neither holds up the first rows nor waits for a card
// to be opened.
import type { PageStore } from '../data/pageStore';
import { preloadBodyEditor } from '../parts/editor/BodyEditor';

export function preloadEditorOnceRecordsAreDrawn(store: PageStore, preload: () => Promise<unknown> = preloadBodyEditor): void {
  const settled = () => {
    const status = store.getState().task.status;
    return status === 'ready' || status === 'failed';
  };
  // After the frame that shows them.
  const start = () => {
    requestAnimationFrame(() => setTimeout(() => void preload().catch((error: unknown) => console.error(error)), 0));
  };
  if (settled()) {
    start();
    return;
  }
  const stop = store.subscribe(() => {
    if (!settled()) return;
    stop();
    start();
  });
}
