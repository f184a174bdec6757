// A small in-memory core for the record commands the main window's store
// sends, on top of the fake transport. Enough to see a write land and be
// read back; it checks nothing the real core would validate.

import type { AppError, Item, ItemPatchInput, NewItemInput, SaveItemInput } from '../shared/bindings';
import { fakeTransport } from './fakeTransport';

export const notFound = (id: string): AppError => ({ code: 'notFound', message: `找不到记录：${id}`, retryable: false });

export function item(over: Partial<Item> = {}): Item {
  return {
    id: 'itm_1',
    projectId: null,
    kind: 'todo',
    title: '写周报',
    body: '',
    tagIds: [],
    peopleIds: [],
    attachments: [],
    at: null,
    duration: null,
    rrule: null,
    rruleWarning: null,
    reminder: null,
    status: 'open',
    starred: false,
    ord: 1,
    createdAt: '2026-07-30T08:00',
    updatedAt: '2026-07-30T08:00',
    deletedAt: null,
    deletedWithParent: false,
    ...over,
  };
}

export function fakeCore(initial: Item[] = []) {
  const items = new Map(initial.map((i) => [i.id, structuredClone(i)]));
  let next = 100;
  const find = (id: unknown): Item => {
    const found = items.get(String(id));
    if (!found) throw notFound(String(id));
    return found;
  };
  const core = fakeTransport({
    list_all_items: () => [...items.values()].filter((i) => i.deletedAt === null).sort((a, b) => a.ord - b.ord),
    get_item: ({ id }) => find(id),
    create_item: ({ item: input, now }) => {
      const n = input as NewItemInput;
      const id = `itm_${next++}`;
      items.set(
        id,
        item({
          id,
          projectId: n.projectId ?? null,
          kind: n.kind,
          title: n.title,
          body: n.body ?? '',
          at: n.at ?? null,
          duration: n.duration ?? null,
          rrule: n.rrule ?? null,
          reminder: n.reminder ?? null,
          status: n.kind === 'event' ? 'scheduled' : 'open',
          ord: n.ord ?? 0,
          createdAt: String(now),
          updatedAt: String(now),
        }),
      );
      return id;
    },
    save_item: ({ id, saveInput, now }) => {
      const record = find(id);
      const input = saveInput as SaveItemInput;
      const patch = (input.patch ?? {}) as ItemPatchInput;
      for (const [key, value] of Object.entries(patch)) (record as unknown as Record<string, unknown>)[key] = value;
      if (input.tagIds) record.tagIds = input.tagIds;
      if (input.peopleIds) record.peopleIds = input.peopleIds;
      if (input.deleted === true) record.deletedAt = String(now);
      if (input.deleted === false) record.deletedAt = null;
      record.updatedAt = String(now);
      return null;
    },
    purge_item: ({ id }) => {
      find(id);
      items.delete(String(id));
      return null;
    },
    list_links: () => [],
    list_sidebar: () => [[], []],
    list_changes: () => [],
    list_people: () => [],
    list_tags: () => [],
  });
  return { ...core, items };
}
