// A host page for the browser tests: the main window's whole page over its
// own store, beside a plain list of record rows that can be carried and
// binned. It stands in for the real lists, which are not part of this page
// yet, and uses only the page's own pieces.

import { StrictMode, useEffect, useMemo } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { commandClient, unwrapResult } from '../../../shared/client';
import { recordCarry } from '../../../main/parts/carry/recordCarry';
import { deleteWithUndo } from '../../../main/data/deleteWithUndo';
import { loadEvents, loadNotes, loadTasks, makePageStore } from '../../../main/data/pageStore';
import { storeRecordBin } from '../../../main/data/recordCommands';
import type { RecordRef } from '../../../main/data/records';
import { mainRoutes } from '../../../main/app/routes';
import { useRecordWriter } from '../../../main/data/usePageTools';
import { useAppDispatch, useAppSelector, useAppStore } from '../../../main/data/storeHooks';

const store = makePageStore();

function HostRows() {
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const writer = useRecordWriter();
  const bin = useMemo(() => deleteWithUndo(writer.common, storeRecordBin(store)), [writer, store]);
  const tasks = useAppSelector((s) => s.task.all);
  const events = useAppSelector((s) => s.event.items);
  useEffect(() => {
    void dispatch(loadTasks());
    void dispatch(loadEvents());
  }, [dispatch]);
  const rows: { ref: RecordRef; title: string }[] = [
    ...tasks.filter((t) => t.deletedAt === null).map((t) => ({ ref: { kind: 'task' as const, id: t.id }, title: t.title })),
    ...events.filter((e) => e.deletedAt === null).map((e) => ({ ref: { kind: 'event' as const, id: e.id }, title: e.title })),
  ];
  return (
    <ul data-drag-home="" style={{ position: 'fixed', right: 24, top: 120, width: 280, margin: 0, padding: 0, listStyle: 'none', background: '#fff', border: '1px solid #ddd', zIndex: 5 }}>
      {rows.map(({ ref, title }) => (
        <li key={ref.id} data-host-row={ref.id} onPointerDown={recordCarry(ref, title)} style={{ display: 'flex', padding: '10px 12px', borderBottom: '1px solid #eee' }}>
          <span style={{ flex: 1 }}>{title}</span>
          <button type="button" onClick={() => void bin.remove(ref, title)}>
            删除
          </button>
        </li>
      ))}
    </ul>
  );
}

const host = {
  commandClient,
  unwrapResult,
  /** Reads the record lists again after the test wrote behind the page's back. */
  reload: async () => {
    await Promise.all([store.dispatch(loadTasks()), store.dispatch(loadNotes()), store.dispatch(loadEvents())]);
  },
};

declare global {
  interface Window {
    tolvikHost?: typeof host;
  }
}
window.tolvikHost = host;

const router = createMemoryRouter(mainRoutes, { initialEntries: ['/today'] });
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Provider store={store}>
      <RouterProvider router={router} />
      <HostRows />
    </Provider>
  </StrictMode>,
);
