// The main window's calendar: day, week, month and year over the records the
// page already holds. Appearances, repeats and layout are all worked out
// here; the core is asked for nothing but the writes.

import { useCallback, useMemo } from 'react';
import { useStore } from 'react-redux';
import { dateKey } from '../dates';
import { type PageStore } from '../pageStore';
import { recordOf } from '../records';
import { recordWriter } from '../recordWriter';
import { calendarTitle } from './calendarNav';
import type { CalendarItem, DropPlace } from './calendarTypes';
import { CalendarHeader } from './CalendarHeader';
import { CalendarViews } from './CalendarViews';
import { daySpanTime, dropPatch, timeRangeTime, type CalendarDrag } from './dragRules';
import { storedEntry } from './storedEntry';
import { useCalendarAnchor } from './useCalendarAnchor';
import { useCalendarGestures } from './useCalendarGestures';
import { useCalendarItems } from './useCalendarItems';
import { useCalendarPopover } from './useCalendarPopover';
import { KindPopover } from '../rows/KindPopover';
import { RecordMenu } from '../rows/RecordMenu';
import './calendar.css';

export function CalendarPage() {
  const store = useStore() as PageStore;
  const writer = useMemo(() => recordWriter(store), [store]);
  const place = useCalendarAnchor();
  const { view, anchor } = place;
  const { tasks, events, items, itemsByKey, projectNames } = useCalendarItems(dateKey(anchor));
  const card = useCalendarPopover(store, writer, tasks, events);
  const { createEvent } = card;

  const onDrop = useCallback(
    (item: CalendarItem, drag: CalendarDrag, drop: DropPlace) => {
      const entry = storedEntry(store.getState().task.all, store.getState().event.items, item.ref.id);
      if (!entry) return;
      const record = recordOf(entry);
      void writer.common({ kind: entry.kind, id: record.id }, dropPatch(record, drag, item, drop)).catch(() => {});
    },
    [store, writer],
  );

  const gestures = useCalendarGestures({
    mayCreate: card.closed,
    itemByKey: (key) => itemsByKey.get(key),
    onCreateSpan: (startKey, endKey, point) => void createEvent(daySpanTime(startKey, endKey), point).catch(() => {}),
    onCreateRange: (dayKey, start, end, point) => void createEvent(timeRangeTime(dayKey, start, end), point).catch(() => {}),
    onDrop,
    onSelect: card.select,
    onContextMenu: card.openMenu,
  });

  const { selected, popover, menu } = card;
  const selectedItem = selected ? (itemsByKey.get(selected.id) ?? null) : null;

  return (
    <section className={gestures.gesturing ? 'calendar-page gesturing' : 'calendar-page'} aria-label="Calendar">
      <CalendarHeader
        view={view}
        onViewChange={place.setView}
        onPrevious={() => place.step(-1)}
        onNext={() => place.step(1)}
        onToday={place.toToday}
        title={calendarTitle(view, anchor)}
      />
      <div className="calendar-body" {...gestures.rootHandlers}>
        <CalendarViews
          view={view}
          anchor={anchor}
          items={items}
          marks={{ selectedKey: selected?.id ?? null, dimKey: gestures.dimKey }}
          selectedItem={selectedItem}
          preview={gestures.preview}
          onOpenDay={place.openDay}
          onOpenMonth={place.openMonth}
          onMonthInView={place.onMonthInView}
        />
      </div>
      {popover && (
        <KindPopover
          entry={popover.entry}
          point={popover.point}
          projectNames={projectNames}
          onChangeKind={card.mayChangeKind ? (kind) => void card.changeKind(kind).catch(() => {}) : undefined}
          onClose={card.closePopover}
          onEscape={card.escapePopover}
        />
      )}
      {menu && <RecordMenu entry={menu.entry} point={menu.point} onClose={card.closeMenu} withoutTimeline />}
    </section>
  );
}
