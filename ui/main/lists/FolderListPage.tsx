// A folder's list: the open records of each of its active projects, by
// project, with quick creation into the project chosen beside it.

import { useMemo, useState } from 'react';
import { useParams } from 'react-router';
import type { Project } from '../../shared/bindings';
import { ContainerFrame } from '../parts/container/ContainerFrame';
import { projectTitle } from '../data/containerNames';
import { useSidebarActions } from '../data/usePageTools';
import { ComposeTargetPicker } from './ComposeTargetPicker';
import { doneTasksOf, openListEntries } from '../data/listEntries';
import { ListBody } from './ListBody';
import { useMinuteStamp, usePageLoads, useRecordSlices } from '../data/listHooks';
import { folderDefaultView, type ListGroup } from '../data/listView';
import { QuickCreate } from './QuickCreate';
import { useAppSelector } from '../data/storeHooks';
import '../parts/recordList/lists.css';
import { showFailure } from '../data/notices';

const groupChoices: readonly ListGroup[] = ['project', 'none', 'kind', 'person', 'tag'];

function activeProjectsOf(projects: readonly Project[], folderId: string): Project[] {
  return projects.filter((p) => p.folderId === folderId && p.status === 'active').sort((a, b) => a.ord - b.ord);
}

function FolderList({ folderId }: { folderId: string }) {
  const now = useMinuteStamp();
  const actions = useSidebarActions();
  const { tasks, notes, events } = useRecordSlices();
  const allProjects = useAppSelector((s) => s.project.items);
  const projects = useMemo(() => activeProjectsOf(allProjects, folderId), [allProjects, folderId]);
  const [chosenId, setChosenId] = useState<string | null>(null);
  const chosen = projects.find((p) => p.id === chosenId) ?? projects[0];

  const entries = useMemo(
    () => projects.flatMap((p) => openListEntries(tasks, notes, events, p.id, now)),
    [projects, tasks, notes, events, now],
  );
  const done = useMemo(() => projects.flatMap((p) => doneTasksOf(tasks, p.id)), [projects, tasks]);

  const noProjects = (
    <div className="folder-without-projects">
      <p className="list-empty">这个文件夹里还没有项目。</p>
      <button
        type="button"
        className="chip"
        // A failure leaves the page as it is and says why.
        onClick={() => void actions.createProject(folderId).catch(showFailure)}
      >
        新建项目
      </button>
    </div>
  );

  return (
    <ListBody
      key={folderId}
      entries={entries}
      emptyText="这个文件夹下的项目还什么都没有。"
      groupChoices={groupChoices}
      pageView={folderDefaultView}
      projectId={null}
      aiBar="afterFilters"
      instead={chosen ? undefined : noProjects}
      compose={
        chosen && (
          <div className="folder-compose">
            <ComposeTargetPicker projects={projects} chosen={chosen} onChoose={setChosenId} />
            <QuickCreate key={chosen.id} target={projectTitle(chosen.name)} projectId={chosen.id} />
          </div>
        )
      }
      doneTasks={done}
    />
  );
}

export function FolderListPage() {
  usePageLoads(['folder', 'project', 'task', 'note', 'event', 'link', 'person', 'tag']);
  const { folderId = '' } = useParams();
  return (
    <ContainerFrame kind="folder">
      <FolderList folderId={folderId} />
    </ContainerFrame>
  );
}
