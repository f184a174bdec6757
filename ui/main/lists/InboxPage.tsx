// The Inbox: records without a project.

import { doneTasksOf, openListEntries } from '../data/listEntries';
import { memoLast } from '../data/memoLast';
import { ListBody } from './ListBody';
import { useMinuteStamp, usePageLoads, useRecordSlices } from '../data/listHooks';
import { defaultView, type ListGroup } from '../data/listView';
import { QuickCreate } from './QuickCreate';
import '../parts/recordList/lists.css';

// Kept from one opening of the page to the next: the same lists give the same entries.
const listedEntries = memoLast(openListEntries);
const listedDone = memoLast(doneTasksOf);

const groupChoices: readonly ListGroup[] = ['none', 'kind', 'person', 'tag'];

export function InboxPage() {
  usePageLoads(['project', 'task', 'note', 'event', 'link', 'person', 'tag']);
  const now = useMinuteStamp();
  const { tasks, notes, events } = useRecordSlices();
  const entries = listedEntries(tasks, notes, events, null, now);
  const done = listedDone(tasks, null);
  return (
    <section className="list-page">
      <h1 className="page-title">收件箱</h1>
      <ListBody
        entries={entries}
        emptyText="收件箱是空的。想到什么就在下面那块空白记下来。"
        groupChoices={groupChoices}
        pageView={defaultView}
        projectId={null}
        compose={<QuickCreate target="收件箱" projectId={null} />}
        doneTasks={done}
      />
    </section>
  );
}
