// The timeline tabs of a project (of any status) and of a folder (its
// active projects, in list order).

import { useMemo, useState } from 'react';
import { useParams } from 'react-router';
import { ContainerFrame } from '../parts/container/ContainerFrame';
import { nowStamp } from '../data/dates';
import { projectEntries } from '../data/listEntries';
import { usePageLoads, useRecordSlices } from '../data/listHooks';
import type { SliceName } from '../data/pageStore';
import { TimelineView } from './TimelineView';
import { useAppSelector } from '../data/storeHooks';
import '../parts/recordList/lists.css';

// People and tags too: the history rows that list them show their names.
const loads: readonly SliceName[] = ['project', 'folder', 'task', 'note', 'event', 'changeLog', 'person', 'tag'];

function ProjectTimeline({ projectId }: { projectId: string }) {
  const [now] = useState(nowStamp);
  const { tasks, notes, events } = useRecordSlices();
  const changes = useAppSelector((s) => s.changeLog.items);
  const entries = useMemo(() => projectEntries(tasks, notes, events, projectId), [tasks, notes, events, projectId]);
  return <TimelineView entries={entries} changes={changes} now={now} />;
}

function FolderTimeline({ folderId }: { folderId: string }) {
  const [now] = useState(nowStamp);
  const { tasks, notes, events } = useRecordSlices();
  const changes = useAppSelector((s) => s.changeLog.items);
  const projects = useAppSelector((s) => s.project.items);
  const entries = useMemo(
    () =>
      projects
        .filter((p) => p.folderId === folderId && p.status === 'active')
        .flatMap((p) => projectEntries(tasks, notes, events, p.id)),
    [projects, folderId, tasks, notes, events],
  );
  return <TimelineView entries={entries} changes={changes} now={now} />;
}

export function ProjectTimelinePage() {
  usePageLoads(loads);
  const { projectId = '' } = useParams();
  return (
    <ContainerFrame kind="project" anyStatus>
      <ProjectTimeline projectId={projectId} />
    </ContainerFrame>
  );
}

export function FolderTimelinePage() {
  usePageLoads(loads);
  const { folderId = '' } = useParams();
  return (
    <ContainerFrame kind="folder">
      <FolderTimeline folderId={folderId} />
    </ContainerFrame>
  );
}
