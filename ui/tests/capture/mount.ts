// Mounting a component in happy-dom for the capture page's tests.

import { act, createElement, type FunctionComponent } from 'react';
import { createRoot, type Root } from 'react-dom/client';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export interface Mounted {
  container: HTMLElement;
  rerender<P extends object>(component: FunctionComponent<P>, props: P): void;
  unmount(): void;
}

export function mount<P extends object>(component: FunctionComponent<P>, props: P): Mounted {
  const container = document.createElement('div');
  document.body.appendChild(container);
  let root: Root = createRoot(container);
  act(() => root.render(createElement(component, props)));
  return {
    container,
    rerender(next, nextProps) {
      act(() => root.render(createElement(next, nextProps)));
    },
    unmount() {
      act(() => root.unmount());
      container.remove();
      root = createRoot(document.createElement('div'));
    },
  };
}

/** Lets pending promises and the React updates they cause settle. */
export async function settle(ms = 0): Promise<void> {
  await act(async () => {
    await new Promise((done) => setTimeout(done, ms));
  });
}

export function button(container: ParentNode, name: string): HTMLButtonElement {
  const found = [...container.querySelectorAll('button')].find(
    (b) => b.getAttribute('aria-label') === name || b.textContent?.trim() === name,
  );
  if (!found) throw new Error(`no button ${name}`);
  return found;
}

export function click(element: Element): void {
  act(() => {
    element.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  });
}

/** Types into an input or textarea the way React sees it. */
export function typeInto(element: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  const proto = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(element, text);
    element.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

export function key(element: Element, name: string, init: KeyboardEventInit = {}): void {
  act(() => {
    element.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true, ...init }));
  });
}
