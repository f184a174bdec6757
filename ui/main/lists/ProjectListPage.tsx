// A project's list, inside its header and tabs.

import { useParams } from 'react-router';
import { ContainerFrame } from '../parts/container/ContainerFrame';
import { projectTitle } from '../data/containerNames';
import { doneTasksOf, openListEntries } from '../data/listEntries';
import { memoLast } from '../data/memoLast';
import { ListBody } from './ListBody';
import { useMinuteStamp, usePageLoads, useRecordSlices } from '../data/listHooks';
import { defaultView, type ListGroup } from '../data/listView';
import { QuickCreate } from './QuickCreate';
import { useAppSelector } from '../data/storeHooks';
import '../parts/recordList/lists.css';

// Kept from one opening of the page to the next: the same lists give the same entries.
const listedEntries = memoLast(openListEntries);
const listedDone = memoLast(doneTasksOf);

const groupChoices: readonly ListGroup[] = ['none', 'kind', 'person', 'tag'];

function ProjectList({ projectId }: { projectId: string }) {
  const now = useMinuteStamp();
  const { tasks, notes, events } = useRecordSlices();
  const name = useAppSelector((s) => s.project.items.find((p) => p.id === projectId)?.name ?? '');
  const entries = listedEntries(tasks, notes, events, projectId, now);
  const done = listedDone(tasks, projectId);
  return (
    <ListBody
      // A new project starts with its own filter and view.
      key={projectId}
      entries={entries}
      emptyText="这个项目下还什么都没有。点下面那块空白记一条。"
      groupChoices={groupChoices}
      pageView={defaultView}
      projectId={projectId}
      aiBar="beforeToolbar"
      compose={<QuickCreate target={projectTitle(name)} projectId={projectId} />}
      doneTasks={done}
    />
  );
}

export function ProjectListPage() {
  usePageLoads(['project', 'folder', 'task', 'note', 'event', 'link', 'person', 'tag']);
  const { projectId = '' } = useParams();
  return (
    <ContainerFrame kind="project">
      <ProjectList projectId={projectId} />
    </ContainerFrame>
  );
}
