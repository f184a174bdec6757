// A bare host for the record body editor, served to the browser test beside
// the built pages: the record named by `?id=` in the page's own store, its
// mentions over every record, project and person, and a button to leave to.

import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { BodyEditor, mentionSearchOver } from '../../../main/parts/editor/BodyEditor';
import { loadSlices, makePageStore } from '../../../main/data/pageStore';
import type { RecordEntry } from '../../../main/data/records';
import { useAppSelector } from '../../../main/data/storeHooks';

const store = makePageStore();

declare global {
  interface Window {
    followedLinks: string[];
  }
}
window.followedLinks = [];

const id = new URLSearchParams(location.search).get('id') ?? '';

function Host() {
  const state = useAppSelector((s) => s);
  const task = state.task.all.find((t) => t.id === id);
  if (!task) return <p>没有这条记录。</p>;
  const items: RecordEntry[] = [
    ...state.task.all.map((t) => ({ kind: 'task' as const, task: t })),
    ...state.note.items.map((n) => ({ kind: 'note' as const, note: n })),
    ...state.event.items.map((e) => ({ kind: 'event' as const, event: e })),
  ];
  const projectNames = new Map(state.project.items.map((p) => [p.id, p.name]));
  const search = mentionSearchOver({ items, people: state.person.items, projectId: task.projectId, projectNames }, task.id);
  return (
    <main style={{ maxWidth: 560, margin: '80px auto', fontFamily: "'Noto Sans CJK SC', sans-serif" }}>
      <h1 style={{ fontSize: 18 }}>{task.title}</h1>
      <BodyEditor
        record={{ kind: 'task', id: task.id, body: task.body }}
        mentionSearch={search}
        follow={(href) => window.followedLinks.push(href)}
      />
      <button type="button" id="elsewhere" style={{ marginTop: 40 }}>
        别处
      </button>
    </main>
  );
}

await loadSlices(['task', 'note', 'event', 'project', 'person'], store);
const mount = document.createElement('div');
document.body.append(mount);
createRoot(mount).render(
  <Provider store={store}>
    <MemoryRouter>
      <Host />
    </MemoryRouter>
  </Provider>,
);
