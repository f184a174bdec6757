// The main window's calendar: day, week, month and year over the records the
// page already holds. Appearances, repeats and layout are all worked out
// here; the core is asked for nothing but the writes.

import { useCallback, useEffect, useMemo, useState } from 'react';
import { selectCalendarAim, selectFocused, selectFocusSeq, selectStagedIds } from '../parts/agent';
import { calendarAimDone } from '../data/agentTrace';
import { addDays, dateKey, minutesOfDay, nowStamp, parseDateKey, startOfMonth, todayKey as currentDayKey } from '../data/dates';
import { activeProjectIds, recordOf, type EventRecord, type PageRecord, type RecordEntry, type TaskRecord } from '../data/records';
import { recordWriter } from '../data/recordWriter';
import { newEventTitle, nowRefreshMs, occurrenceWindowDays } from './calendarConstants';
import { calendarItemsOf, type AgentMarks } from './calendarItems';
import { calendarTitle, stepAnchor } from './calendarNav';
import type { CalendarItem, CalendarPoint, CalendarRef, CalendarView, DropPlace } from './calendarTypes';
import { CalendarHeader } from './CalendarHeader';
import { justCreated, observeCreated, type CreatedRecord } from './createdRecord';
import { DayGrid } from './DayGrid';
import { daySpanTime, dropPatch, timeRangeTime, type CalendarDrag } from './dragRules';
import { MonthScroller } from './MonthScroller';
import { occurrencesInRange } from './occurrencesInRange';
import { useCalendarGestures } from './useCalendarGestures';
import { WeekGrid } from './WeekGrid';
import { YearGrid } from './YearGrid';
import { createRecordQuick } from '../data/createRecordQuick';
import { usePageLoads } from '../data/listHooks';
import { KindPopover } from '../parts/kindPopover/KindPopover';
import { RecordMenu } from '../parts/rows/RecordMenu';
import { deleteWithUndo } from '../data/deleteWithUndo';
import { storeRecordBin } from '../data/recordCommands';
import { changeRecordKind } from '../data/recordWriter';
import { purgeableOnEscape } from './createdRecord';
import { useAppDispatch, useAppSelector, useAppStore } from '../data/storeHooks';
import './calendar.css';

interface Anchored {
  key: string;
  point: CalendarPoint;
}

const calendarSlices = ['task', 'event', 'note', 'project', 'folder', 'link', 'person', 'tag'] as const;

/** The record id an occurrence key stands for. */
export const recordIdOfKey = (key: string): string => key.split('@')[0]!;

/**
 * The record behind an occurrence as the page's lists hold it: never the
 * moved copy of a repeat, so every write and every card sees the stored
 * time and duration.
 */
export function storedEntry(tasks: readonly TaskRecord[], events: readonly EventRecord[], key: string): RecordEntry | null {
  const id = recordIdOfKey(key);
  const event = events.find((e) => e.id === id);
  if (event) return { kind: 'event', event };
  const task = tasks.find((t) => t.id === id);
  return task ? { kind: 'task', task } : null;
}

function useNowMinutes(): number {
  const [now, setNow] = useState(() => minutesOfDay(nowStamp()));
  useEffect(() => {
    const timer = setInterval(() => setNow(minutesOfDay(nowStamp())), nowRefreshMs);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function CalendarPage() {
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const writer = useMemo(() => recordWriter(store), [store]);
  const tasks = useAppSelector((s) => s.task.all);
  const events = useAppSelector((s) => s.event.items);
  const projects = useAppSelector((s) => s.project.items);
  const staged = useAppSelector(selectStagedIds);
  const focused = useAppSelector(selectFocused);
  const focusSeq = useAppSelector(selectFocusSeq);
  const aim = useAppSelector(selectCalendarAim);

  const [view, setView] = useState<CalendarView>('month');
  const [anchor, setAnchor] = useState<Date>(() => parseDateKey(currentDayKey()));
  const [selected, setSelected] = useState<CalendarRef | null>(null);
  const [popover, setPopover] = useState<Anchored | null>(null);
  const [contextMenu, setContextMenu] = useState<Anchored | null>(null);
  const [created, setCreated] = useState<CreatedRecord | null>(null);
  const nowMinutes = useNowMinutes();
  const todayKey = currentDayKey();

  usePageLoads(calendarSlices);

  useEffect(() => {
    if (!aim) return;
    setView(aim.view);
    setAnchor(parseDateKey(aim.dateKey));
    dispatch(calendarAimDone());
  }, [aim, dispatch]);

  // Follows the record the last drag-create made: any change to it counts as a write.
  useEffect(() => {
    if (!created) return;
    const current: PageRecord | undefined =
      events.find((e) => e.id === created.id) ?? tasks.find((t) => t.id === created.id);
    const next = observeCreated(created, current);
    if (next !== created) setCreated(next);
  }, [created, events, tasks]);

  const anchorKey = dateKey(anchor);
  const occurrences = useMemo(() => {
    const fromKey = dateKey(addDays(parseDateKey(anchorKey), -occurrenceWindowDays));
    const toKey = dateKey(addDays(parseDateKey(anchorKey), occurrenceWindowDays));
    return occurrencesInRange(tasks, events, fromKey, toKey, activeProjectIds(projects));
  }, [tasks, events, projects, anchorKey]);
  const marks: AgentMarks = useMemo(
    () => ({ staged, focused, focusSeq }),
    [staged, focused, focusSeq],
  );
  const items = useMemo(() => calendarItemsOf(occurrences, marks), [occurrences, marks]);
  const itemsByKey = useMemo(() => new Map(items.map((i) => [i.ref.id, i])), [items]);

  const createEvent = useCallback(
    async (time: { at: string; duration: number | null }, point: CalendarPoint) => {
      const id = await createRecordQuick('event', newEventTitle, null, time, store);
      setCreated(justCreated(id));
      setSelected({ kind: time.duration ? 'event' : 'reminder', id });
      setPopover({ key: id, point });
    },
    [store],
  );

  const onDrop = useCallback(
    (item: CalendarItem, drag: CalendarDrag, drop: DropPlace) => {
      const entry = storedEntry(store.getState().task.all, store.getState().event.items, item.ref.id);
      if (!entry) return;
      const record = recordOf(entry);
      void writer.common({ kind: entry.kind, id: record.id }, dropPatch(record, drag, item, drop));
    },
    [store, writer],
  );

  const gestures = useCalendarGestures({
    mayCreate: popover === null && contextMenu === null,
    itemByKey: (key) => itemsByKey.get(key),
    onCreateSpan: (startKey, endKey, point) => void createEvent(daySpanTime(startKey, endKey), point).catch(() => {}),
    onCreateRange: (dayKey, start, end, point) => void createEvent(timeRangeTime(dayKey, start, end), point).catch(() => {}),
    onDrop,
    onSelect: (item, rect) => {
      setSelected(item.ref);
      setPopover({ key: item.ref.id, point: { x: rect.left, y: rect.bottom + 6 } });
    },
    onContextMenu: (item, point) => setContextMenu({ key: item.ref.id, point }),
  });

  const openDay = useCallback((key: string) => {
    setAnchor(parseDateKey(key));
    setView('day');
  }, []);
  const onMonthInView = useCallback((first: Date) => setAnchor(first), []);

  const projectNames = useMemo(() => new Map(projects.map((p) => [p.id, p.name])), [projects]);
  const popoverEntry = popover ? storedEntry(tasks, events, popover.key) : null;
  const menuEntry = contextMenu ? storedEntry(tasks, events, contextMenu.key) : null;
  const popoverId = popoverEntry ? recordOf(popoverEntry).id : null;

  const closePopover = () => {
    setPopover(null);
    setSelected(null);
    setCreated(null);
  };
  const escapePopover = () => {
    // Read from the lists as they are now: the Escape that closes the popover
    // may first have committed a body typed into it, before any rendering.
    const { task, event } = store.getState();
    const current = created ? storedEntry(task.all, event.items, created.id) : null;
    const live = created && current ? observeCreated(created, recordOf(current)) : created;
    if (popoverEntry && popoverId !== null && purgeableOnEscape(live, popoverId)) {
      void deleteWithUndo(writer.common, storeRecordBin(store)).purge({ kind: popoverEntry.kind, id: popoverId }).catch(() => {});
    }
    closePopover();
  };
  const changeKind = async (kind: 'task' | 'note' | 'event') => {
    if (!popoverEntry || !popover || !selected) return;
    const shown = { point: popover.point, ref: selected };
    const id = await changeRecordKind(popoverEntry, kind, store);
    // Choosing the kind is itself a change the person made.
    setCreated({ ...justCreated(id), touched: true });
    setSelected({ kind: shown.ref.kind, id });
    setPopover({ key: id, point: shown.point });
  };

  // A popover or menu whose record has left the lists closes, so new events can be made again.
  const popoverGone = popover !== null && popoverEntry === null;
  const menuGone = contextMenu !== null && menuEntry === null;
  useEffect(() => {
    if (popoverGone) {
      setPopover(null);
      setSelected(null);
    }
    if (menuGone) setContextMenu(null);
  }, [popoverGone, menuGone]);

  const itemMarks = { selectedKey: selected?.id ?? null, dimKey: gestures.dimKey };
  const selectedItem = selected ? (itemsByKey.get(selected.id) ?? null) : null;
  const gridProps = { anchor, items, todayKey, nowMinutes, marks: itemMarks, preview: gestures.preview, onOpenDay: openDay };

  return (
    <section className={gestures.gesturing ? 'calendar-page gesturing' : 'calendar-page'} aria-label="Calendar">
      <CalendarHeader
        view={view}
        onViewChange={setView}
        onPrevious={() => setAnchor((a) => stepAnchor(view, a, -1))}
        onNext={() => setAnchor((a) => stepAnchor(view, a, 1))}
        onToday={() => setAnchor(parseDateKey(currentDayKey()))}
        title={calendarTitle(view, anchor)}
      />
      <div className="calendar-body" {...gestures.rootHandlers}>
        {view === 'month' && (
          <MonthScroller
            anchor={anchor}
            items={items}
            todayKey={todayKey}
            marks={itemMarks}
            preview={gestures.preview}
            onMonthInView={onMonthInView}
            onOpenDay={openDay}
          />
        )}
        {view === 'week' && <WeekGrid {...gridProps} />}
        {view === 'day' && <DayGrid {...gridProps} selected={selectedItem} />}
        {view === 'year' && (
          <YearGrid
            anchor={anchor}
            todayKey={todayKey}
            onOpenMonth={(first) => {
              setAnchor(startOfMonth(first));
              setView('month');
            }}
            onOpenDay={openDay}
          />
        )}
      </div>
      {popover && popoverEntry && (
        <KindPopover
          entry={popoverEntry}
          point={popover.point}
          projectNames={projectNames}
          onChangeKind={created?.id === popoverId ? (kind) => void changeKind(kind).catch(() => {}) : undefined}
          onClose={closePopover}
          onEscape={escapePopover}
        />
      )}
      {contextMenu && menuEntry && (
        <RecordMenu entry={menuEntry} point={contextMenu.point} onClose={() => setContextMenu(null)} withoutTimeline />
      )}
    </section>
  );
}
