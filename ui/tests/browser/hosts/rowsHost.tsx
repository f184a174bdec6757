// A test page that shows every live record as a record row over the page's
// own store and the real core, with the notice strip; `?popover=ID` shows
// that record in the kind popover instead. Browser tests only: no route of
// the main window leads here.

import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { loadSlices, makePageStore } from '../../../main/data/pageStore';
import { recordOf, type RecordEntry } from '../../../main/data/records';
import { useRecordDropTarget } from '../../../main/parts/carry/useRecordDropTarget';
import { recordWriter } from '../../../main/data/recordWriter';
import { KindPopover } from '../../../main/parts/kindPopover/KindPopover';
import { RecordRow } from '../../../main/parts/rows/RecordRow';
import { NoticeStrip } from '../../../main/app/shell/NoticeStrip';
import '../../../main/app/shell/shell.css';
import { useAppSelector } from '../../../main/data/storeHooks';

const store = makePageStore();

declare global {
  interface Window {
    tolvikRows?: { reload(): Promise<void> };
  }
}

const reload = () => loadSlices(['task', 'note', 'event', 'project', 'person', 'tag'], store);
window.tolvikRows = { reload };

// A place to carry a row to: it moves the record to the Inbox.
function InboxTarget() {
  const target = useRecordDropTarget((ref) => void recordWriter(store).common(ref, { projectId: null }));
  return (
    <div ref={target.ref} data-testid="inbox-target" className={target.hovered ? 'drop-over' : undefined} style={{ padding: 12, margin: '8px 0', border: '1px dashed #ccc' }}>
      Inbox
    </div>
  );
}

function Rows() {
  const location = useLocation();
  const tasks = useAppSelector((s) => s.task.all);
  const notes = useAppSelector((s) => s.note.items);
  const events = useAppSelector((s) => s.event.items);
  const projects = useAppSelector((s) => s.project.items);
  const names = new Map(projects.map((p) => [p.id, p.name]));
  const entries: RecordEntry[] = [
    ...tasks.map((task) => ({ kind: 'task', task }) as const),
    ...notes.map((note) => ({ kind: 'note', note }) as const),
    ...events.map((event) => ({ kind: 'event', event }) as const),
  ];
  const popoverId = new URLSearchParams(window.location.search).get('popover');
  const popover = entries.find((e) => recordOf(e).id === popoverId);

  useEffect(() => void reload(), []);

  const nameOf = (projectId: string | null) => (projectId === null ? null : (names.get(projectId) ?? null));
  return (
    <main style={{ padding: 24, maxWidth: 640 }}>
      <output data-testid="location">{location.pathname}</output>
      <InboxTarget />
      {popover ? (
        <KindPopover entry={popover} point={{ x: 900, y: 700 }} projectNames={names} onChangeKind={() => {}} onClose={() => {}} />
      ) : (
        <ul className="record-list">
          {entries.map((entry) => {
            const record = recordOf(entry);
            return (
              <li key={`${entry.kind}:${record.id}`} style={{ marginBottom: 6 }}>
                <RecordRow entry={entry} projectName={nameOf(record.projectId)} />
              </li>
            );
          })}
        </ul>
      )}
      <NoticeStrip />
    </main>
  );
}

const root = document.getElementById('root');
if (root) {
  const router = createMemoryRouter([{ path: '*', element: <Rows /> }], { initialEntries: ['/inbox'] });
  createRoot(root).render(
    <StrictMode>
      <Provider store={store}>
        <RouterProvider router={router} />
      </Provider>
    </StrictMode>,
  );
}
