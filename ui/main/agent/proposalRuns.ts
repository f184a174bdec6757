// Proposals of the capture conversation become real folders, projects and
// records at once, and go again when the person cancels. Every run (create,
// withdraw, keep) waits for the one before it, so a decision always acts on
// the proposal it follows, even while that proposal is still being created.

import type { ProposalItem } from '../../shared/agentTracePayload';
import { proposalCleared, proposalStaged, type StagedProposal } from '../data/agentTrace';
import { nowStamp, todayKey } from '../data/dates';
import { loadEvents, loadFolders, loadNotes, loadProjects, loadTasks, type PageStore } from '../data/pageStore';
import {
  createEvent,
  createFolder,
  createNote,
  createProject,
  createTask,
  purgeEvent,
  purgeFolder,
  purgeNote,
  purgeProject,
  purgeTask,
} from '../data/recordCommands';
import { showNotice } from '../data/notices';

/** A proposed event with a time lasts this long. */
export const proposedEventMinutes = 60;

export const proposalFailedText = '提议的内容没能全部建好';
export const withdrawalFailedText = '提议的内容没能全部撤掉';

type Created = StagedProposal['created'][number];

export interface ProposalStager {
  /** Creates the proposal's objects, after withdrawing a staged one. */
  stageProposal(roundId: string, items: ProposalItem[]): Promise<void>;
  /** Purges the staged proposal's objects, newest first. */
  withdrawProposal(): Promise<void>;
  /** Keeps the staged objects as ordinary records. */
  keepProposal(): Promise<void>;
  staged(): StagedProposal | null;
}

function failureMessage(failure: unknown, fallback: string): string {
  const message = failure instanceof Error ? failure.message : '';
  return message !== '' ? `${fallback}：${message}` : `${fallback}。`;
}

/** The project a route shows, from "/project/<id>…"; null elsewhere. */
export function routeProjectId(path: string): string | null {
  const match = /^\/project\/([^/]+)/.exec(path);
  return match?.[1] ? decodeURIComponent(match[1]) : null;
}

/** One more than the largest order among the place's records outside the bin, or 0. */
function nextOrd(store: PageStore, projectId: string | null): number {
  const state = store.getState();
  const records = [...state.task.all, ...state.note.items, ...state.event.items].filter(
    (r) => r.projectId === projectId && r.deletedAt === null,
  );
  return records.length === 0 ? 0 : Math.max(...records.map((r) => r.ord)) + 1;
}

export function proposalStager(store: PageStore, currentPath: () => string): ProposalStager {
  let staged: StagedProposal | null = null;
  let queue: Promise<void> = Promise.resolve();

  const inTurn = (work: () => Promise<void>): Promise<void> => {
    const run = queue.then(work);
    queue = run.catch(() => {});
    return run;
  };

  const stage = (proposal: StagedProposal | null) => {
    staged = proposal;
    store.dispatch(proposal ? proposalStaged(proposal) : proposalCleared());
  };

  const reload = async (order: 'records first' | 'places first') => {
    const records = [loadTasks, loadNotes, loadEvents];
    const places = [loadFolders, loadProjects];
    for (const load of order === 'places first' ? [...places, ...records] : [...records, ...places.reverse()]) {
      await store.dispatch(load());
    }
  };

  const withdraw = async () => {
    const taken = staged;
    staged = null;
    if (!taken) return;
    const remaining = [...taken.created];
    try {
      while (remaining.length > 0) {
        const last = remaining[remaining.length - 1]!;
        await purgeOne(last);
        remaining.pop();
      }
    } catch (failure) {
      // What is still there stays staged, so a later cancel can try again.
      await reload('records first');
      stage({ opId: taken.opId, created: remaining });
      showNotice(failureMessage(failure, withdrawalFailedText));
      return;
    }
    await reload('records first');
    store.dispatch(proposalCleared());
  };

  const create = async (roundId: string, items: ProposalItem[]) => {
    if (staged) await withdraw();
    const now = nowStamp();
    const created: Created[] = [];
    try {
      let folderId: string | null = null;
      for (const item of items.filter((i) => i.kind === 'folder')) {
        folderId = await createFolder(item.title, now);
        created.push({ key: item.key, id: folderId, kind: 'folder', title: item.title });
      }
      let projectId = routeProjectId(currentPath());
      for (const item of items.filter((i) => i.kind === 'project')) {
        projectId = await createProject(item.title, folderId, now);
        created.push({ key: item.key, id: projectId, kind: 'project', title: item.title });
      }
      let ord = nextOrd(store, projectId);
      for (const item of items) {
        let id: string;
        if (item.kind === 'task') id = (await createTask(item.title, projectId, ord, now)).id;
        else if (item.kind === 'note') id = (await createNote(item.title, projectId, ord, now)).id;
        else if (item.kind === 'event') {
          const time = item.at ? { at: item.at, duration: proposedEventMinutes } : { at: todayKey(), duration: null };
          id = (await createEvent(item.title, projectId, time, ord, now)).id;
        } else continue;
        created.push({ key: item.key, id, kind: item.kind, title: item.title });
        ord += 1;
      }
    } catch (failure) {
      // What was made before the failure is staged too, so cancelling removes it.
      await reload('places first');
      if (created.length > 0) stage({ opId: roundId, created });
      showNotice(failureMessage(failure, proposalFailedText));
      return;
    }
    await reload('places first');
    stage({ opId: roundId, created });
  };

  return {
    stageProposal: (roundId, items) => inTurn(() => create(roundId, items)),
    withdrawProposal: () => inTurn(withdraw),
    keepProposal: () =>
      inTurn(async () => {
        if (!staged) return;
        stage(null);
      }),
    staged: () => staged,
  };
}

function purgeOne(entry: Created): Promise<unknown> {
  switch (entry.kind) {
    case 'task':
      return purgeTask(entry.id);
    case 'note':
      return purgeNote(entry.id);
    case 'event':
      return purgeEvent(entry.id);
    case 'project':
      return purgeProject(entry.id, nowStamp());
    case 'folder':
      return purgeFolder(entry.id, nowStamp());
  }
}
