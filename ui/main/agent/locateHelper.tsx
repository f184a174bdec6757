// Answers the capture panel's locate queries: opens the page that shows the
// object and focuses its row. A "ghost:" query names an object of the staged
// proposal and is consumed at once; an "id:" query waits until the record is
// among the page's lists. It renders nothing.

import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { calendarAimed, locateDone, rowFocused } from '../data/agentTrace';
import { datePart } from '../data/dates';
import { loadSlices } from '../data/pageStore';
import type { EventRecord } from '../data/records';
import { useAppDispatch, useAppSelector, useAppStore } from '../data/storeHooks';

export function LocateHelper() {
  const store = useAppStore();
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const query = useAppSelector((s) => s.agentTrace.locate);
  const proposal = useAppSelector((s) => s.agentTrace.proposal);
  const tasks = useAppSelector((s) => s.task.all);
  const notes = useAppSelector((s) => s.note.items);
  const events = useAppSelector((s) => s.event.items);
  const reloadedFor = useRef<string | null>(null);

  // Each new query reads the records once more: the one it names may be new.
  useEffect(() => {
    if (query === null) {
      reloadedFor.current = null;
      return;
    }
    if (reloadedFor.current === query) return;
    reloadedFor.current = query;
    void loadSlices(['task', 'note', 'event'], store);
  }, [query, store]);

  useEffect(() => {
    if (query === null) return;
    const live = <T extends { deletedAt: string | null }>(list: T[]) => list.filter((r) => r.deletedAt === null);

    const openEvent = (event: EventRecord) => {
      if (event.at) {
        dispatch(calendarAimed({ dateKey: datePart(event.at), view: event.at.length > 10 ? 'week' : 'month' }));
        void navigate('/calendar');
      }
    };
    const openPlace = (projectId: string | null) => void navigate(projectId ? `/project/${projectId}` : '/inbox');

    if (query.startsWith('ghost:')) {
      const entry = proposal?.created.find((c) => c.key === query.slice('ghost:'.length));
      if (entry?.kind === 'project') void navigate(`/project/${entry.id}`);
      else if (entry?.kind === 'folder') void navigate(`/folder/${entry.id}`);
      else if (entry?.kind === 'event') {
        const event = events.find((e) => e.id === entry.id);
        if (event) openEvent(event);
        dispatch(rowFocused(entry.id));
      } else if (entry) {
        const record = [...tasks, ...notes].find((r) => r.id === entry.id);
        if (record) openPlace(record.projectId);
        dispatch(rowFocused(entry.id));
      }
      dispatch(locateDone());
      return;
    }

    if (query.startsWith('id:')) {
      const id = query.slice('id:'.length);
      const event = live(events).find((e) => e.id === id);
      const other = live([...tasks, ...notes]).find((r) => r.id === id);
      if (!event && !other) return; // keeps waiting for the lists to bring it
      if (event?.at) openEvent(event);
      else openPlace((event ?? other)!.projectId);
      dispatch(rowFocused(id));
      dispatch(locateDone());
      return;
    }

    dispatch(locateDone());
  }, [query, proposal, tasks, notes, events, dispatch, navigate]);

  return null;
}
