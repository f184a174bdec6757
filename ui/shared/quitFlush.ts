// What a page does before the application ends: it commits what a blur
// would commit (the editors that registered a commit, and whatever field
// holds the focus), waits until the core has answered those writes, and says
// so. A page takes part by saying it once when it starts; the shell then
// waits for it, for a bounded time, whenever the application is about to end.

import { quitReadyEvent, quitRequestedEvent } from './bindings';
import { emit, listen, writesAnswered } from './transport';

const commits = new Set<() => void>();

/**
 * Runs `commit` before the application ends, as long as the caller stays
 * registered (call the answer to leave). It must send its write at once,
 * without awaiting anything first, so the wait that follows sees it.
 */
export function commitBeforeQuit(commit: () => void): () => void {
  const own = () => commit();
  commits.add(own);
  return () => {
    commits.delete(own);
  };
}

/** Commits what the page holds and resolves once the core answered every write. */
export async function flushBeforeQuit(): Promise<void> {
  for (const commit of [...commits]) {
    try {
      commit();
    } catch (error) {
      console.error(error);
    }
  }
  // A field whose commit is on leaving (a rename, a new record's title)
  // commits on its blur.
  const focused = typeof document === 'undefined' ? null : document.activeElement;
  if (focused instanceof HTMLElement && focused !== document.body) focused.blur();
  await writesAnswered();
}

/** Answers every quit request of the shell; resolves once the page has said it takes part. */
export async function answerQuitRequests(): Promise<void> {
  await listen(quitRequestedEvent, () => {
    void flushBeforeQuit()
      .then(() => emit(quitReadyEvent))
      .catch((error: unknown) => console.error(error));
  });
  await emit(quitReadyEvent);
}
