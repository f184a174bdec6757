// Following a timeline entry to its record: an event with a time opens the
// calendar on its date, any other record its place's list; the row is then
// focused.

import { useCallback } from 'react';
import { useDispatch, useStore } from 'react-redux';
import { useNavigate } from 'react-router';
import { calendarAimed, rowFocused } from '../agentTrace';
import { datePart } from '../dates';
import { recordList, type PageDispatch, type PageStore } from '../pageStore';
import type { TimelineEntry } from './buildTimeline';

export function useFollowRecord(): (entry: TimelineEntry) => void {
  const store = useStore() as PageStore;
  const dispatch = useDispatch<PageDispatch>();
  const navigate = useNavigate();
  return useCallback(
    ({ ref }: TimelineEntry) => {
      if (ref.kind !== 'task' && ref.kind !== 'note' && ref.kind !== 'event') return;
      const record = recordList(store.getState(), ref.kind).find((r) => r.id === ref.id) as
        | { at: string | null; projectId: string | null }
        | undefined;
      if (!record) return;
      if (ref.kind === 'event' && record.at !== null) {
        dispatch(calendarAimed({ dateKey: datePart(record.at), view: record.at.includes('T') ? 'week' : 'month' }));
        void navigate('/calendar');
      } else {
        void navigate(record.projectId === null ? '/inbox' : `/project/${record.projectId}`);
      }
      dispatch(rowFocused(ref.id));
    },
    [store, dispatch, navigate],
  );
}
