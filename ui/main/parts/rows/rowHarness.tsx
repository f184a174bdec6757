// Renders record rows and popovers over a fresh store and a fake core, for
// the tests of this folder in happy-dom.

import { act, type ReactNode } from 'react';
import { createMemoryRouter } from 'react-router';
import type { Item, Person, Project, Tag } from '../../../shared/bindings';
import { fakeCore } from '../../../tests/fakeCore';
import { mountRouter, settle } from '../../../tests/renderPage';
import { loadSlices, makePageStore, type PageStore } from '../../data/pageStore';
import type { RecordEntry } from '../../data/records';
import { useAppSelector } from '../../data/storeHooks';

export interface RowWorld {
  items?: Item[];
  people?: Person[];
  tags?: Tag[];
  projects?: Project[];
}

export function project(over: Partial<Project> & { id: string; name: string }): Project {
  return {
    folderId: null,
    status: 'active',
    effectiveStatus: 'active',
    statusChangedAt: '2026-07-01T08:00',
    ord: 0,
    createdAt: '2026-07-01T08:00',
    updatedAt: '2026-07-01T08:00',
    ...over,
  };
}

/** The core and a loaded store holding the world's records, people, tags and projects. */
export async function rowWorld(world: RowWorld) {
  const core = fakeCore(world.items ?? []);
  const people = [...(world.people ?? [])];
  const tags = [...(world.tags ?? [])];
  core.handlers.list_people = () => people.map((p) => ({ ...p }));
  core.handlers.list_tags = () => tags.map((t) => ({ ...t }));
  core.handlers.list_sidebar = () => [[], world.projects ?? []];
  core.handlers.create_person = ({ name }) => {
    const id = `psn_${people.length + 1}`;
    people.push({ id, name: String(name) });
    return id;
  };
  core.handlers.create_tag = ({ name, color }) => {
    const id = `tag_${tags.length + 1}`;
    tags.push({ id, name: String(name), color: color as Tag['color'] });
    return id;
  };
  const store = makePageStore();
  await loadSlices(['task', 'note', 'event', 'person', 'tag', 'project'], store);
  core.clear();
  return { core, store, people, tags };
}

/** The live entry of a record, read from the store on every render. */
export function useStoredEntry(id: string): RecordEntry | null {
  return useAppSelector((s) => {
    const task = s.task.all.find((r) => r.id === id);
    if (task) return { kind: 'task', task } as const;
    const note = s.note.items.find((r) => r.id === id);
    if (note) return { kind: 'note', note } as const;
    const event = s.event.items.find((r) => r.id === id);
    return event ? ({ kind: 'event', event } as const) : null;
  }, (a, b) => JSON.stringify(a) === JSON.stringify(b));
}

/** Mounts a view over the store; `view` is called again on every render of the store. */
export async function mount(store: PageStore, view: () => ReactNode) {
  const Host = () => <>{view()}</>;
  const router = createMemoryRouter([{ path: '*', element: <Host /> }], { initialEntries: ['/inbox'] });
  const { container, root } = await mountRouter(store, router);
  const all = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)];
  const byLabel = (label: string) => all(`[aria-label="${label}"]`)[0];
  const byText = (text: string, selector = 'button, [role="menuitem"], option, span, p') =>
    all(selector).find((el) => el.textContent === text);
  return {
    container,
    router,
    all,
    byLabel,
    byText,
    async click(el: Element | undefined) {
      if (!el) throw new Error('nothing to click');
      await act(async () => {
        el.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
        (el as HTMLElement).click();
      });
      await settle();
    },
    async rightClick(el: Element | undefined, x = 40, y = 60) {
      if (!el) throw new Error('nothing to right-click');
      await act(async () => el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: x, clientY: y })));
      await settle();
    },
    async key(target: Element | undefined, key: string) {
      if (!target) throw new Error('no key target');
      await act(async () => target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })));
      await settle();
    },
    /** Sets a field's value as typing or choosing would. */
    async set(el: Element | undefined, value: string) {
      if (!el) throw new Error('no field');
      const field = el as HTMLInputElement | HTMLSelectElement;
      const proto = field instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
      await act(async () => {
        Object.getOwnPropertyDescriptor(proto, 'value')?.set?.call(field, value);
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await settle();
    },
    async unmount() {
      await act(async () => root.unmount());
      container.remove();
    },
  };
}
