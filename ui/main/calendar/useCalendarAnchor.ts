// Where the calendar stands: its view and the day it is anchored on, moved
// by the header, by opening a day or a month, by scrolling the months, and
// by the agent's aim.

import { useCallback, useEffect, useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { selectCalendarAim } from '../agent';
import { calendarAimDone } from '../agentTrace';
import { parseDateKey, startOfMonth, todayKey as currentDayKey } from '../dates';
import { type PageDispatch } from '../pageStore';
import { stepAnchor } from './calendarNav';
import type { CalendarView } from './calendarTypes';

export function useCalendarAnchor() {
  const dispatch = useDispatch<PageDispatch>();
  const aim = useSelector(selectCalendarAim);
  const [view, setView] = useState<CalendarView>('month');
  const [anchor, setAnchor] = useState<Date>(() => parseDateKey(currentDayKey()));

  useEffect(() => {
    if (!aim) return;
    setView(aim.view);
    setAnchor(parseDateKey(aim.dateKey));
    dispatch(calendarAimDone());
  }, [aim, dispatch]);

  const openDay = useCallback((key: string) => {
    setAnchor(parseDateKey(key));
    setView('day');
  }, []);
  const onMonthInView = useCallback((first: Date) => setAnchor(first), []);
  const openMonth = (first: Date) => {
    setAnchor(startOfMonth(first));
    setView('month');
  };
  const step = (delta: 1 | -1) => setAnchor((a) => stepAnchor(view, a, delta));
  const toToday = () => setAnchor(parseDateKey(currentDayKey()));

  return { view, anchor, setView, openDay, onMonthInView, openMonth, step, toToday };
}

export type CalendarAnchor = ReturnType<typeof useCalendarAnchor>;
