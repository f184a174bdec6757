// Renders the main window's routes at a path over a fresh store, for tests
// in happy-dom, and waits for the fake core's answers to settle.

import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, vi } from 'vitest';
import { makePageStore, type PageStore } from '../main/data/pageStore';
import { mainRoutes } from '../main/app/routes';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Lets pending promises and the renders they cause run. */
export async function settle(rounds = 20): Promise<void> {
  for (let i = 0; i < rounds; i++) await act(async () => await new Promise((r) => setTimeout(r, 0)));
}

/** Renders the router over the store into a fresh container in the document, and lets it settle. */
export async function mountRouter(store: PageStore, router: ReturnType<typeof createMemoryRouter>) {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  await act(async () =>
    root.render(
      <Provider store={store}>
        <RouterProvider router={router} />
      </Provider>,
    ),
  );
  await settle();
  return { container, root };
}

export async function renderPage(path: string) {
  const store = makePageStore();
  const router = createMemoryRouter(mainRoutes, { initialEntries: [path] });
  const { container, root } = await mountRouter(store, router);
  const within = (selector: string) => [...container.querySelectorAll<HTMLElement>(selector)];
  return {
    store,
    router,
    container,
    path: () => router.state.location.pathname,
    /** Elements whose own text is `text`. */
    byText: (text: string, selector = '*') => within(selector).filter((el) => el.textContent === text),
    byLabel: (label: string) => within(`[aria-label="${label}"]`),
    async click(el: Element | undefined) {
      if (!el) throw new Error('nothing to click');
      await act(async () => (el as HTMLElement).click());
      await settle();
    },
    async key(target: Element | Window, init: KeyboardEventInit) {
      await act(async () => target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })));
      await settle();
    },
    async unmount() {
      await act(async () => root.unmount());
      container.remove();
    },
  };
}

export type RenderedPage = Awaited<ReturnType<typeof renderPage>>;

/**
 * Runs each test of the file with the clock at 1 August 2026, 09:30 local
 * time (only `Date` is faked: timers run), and unmounts the page the test
 * left open afterwards.
 */
export function atNineThirtyEachTest(current: () => RenderedPage | null, clear: () => void): void {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 7, 1, 9, 30));
  });
  afterEach(async () => {
    await current()?.unmount();
    clear();
    vi.useRealTimers();
  });
}
