// A test page that shows every live record as a record row over the page's
// own store and the real core, with the notice strip; `?popover=ID` shows
// that record in the kind popover instead. Browser tests only: no route of
// the main window leads here.

import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider, useSelector } from 'react-redux';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { loadSlices, pageStore, type PageState } from '../../../main/pageStore';
import { recordOf, type RecordEntry } from '../../../main/records';
import { useRecordDropTarget } from '../../../main/carry/useRecordDropTarget';
import { recordWriter } from '../../../main/recordWriter';
import { KindPopover } from '../../../main/rows/KindPopover';
import { RecordRow } from '../../../main/rows/RecordRow';
import { NoticeStrip } from '../../../main/shell/NoticeStrip';
import '../../../main/shell/shell.css';

declare global {
  interface Window {
    tolvikRows?: { reload(): Promise<void> };
  }
}

const reload = () => loadSlices(['task', 'note', 'event', 'project', 'person', 'tag'], pageStore);
window.tolvikRows = { reload };

// A place to carry a row to: it moves the record to the Inbox.
function InboxTarget() {
  const target = useRecordDropTarget((ref) => void recordWriter(pageStore).common(ref, { projectId: null }).catch(() => {}));
  return (
    <div ref={target.ref} data-testid="inbox-target" className={target.hovered ? 'drop-over' : undefined} style={{ padding: 12, margin: '8px 0', border: '1px dashed #ccc' }}>
      Inbox
    </div>
  );
}

function Rows() {
  const location = useLocation();
  const tasks = useSelector((s: PageState) => s.task.all);
  const notes = useSelector((s: PageState) => s.note.items);
  const events = useSelector((s: PageState) => s.event.items);
  const projects = useSelector((s: PageState) => s.project.items);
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
      <Provider store={pageStore}>
        <RouterProvider router={router} />
      </Provider>
    </StrictMode>,
  );
}
