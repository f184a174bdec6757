// The card and the menu over the calendar: the record a click selected or a
// drag-create made, the popover that shows it, the context menu of an item,
// and the record the last drag-create made, which Escape takes back while
// nobody has changed it.

import { useCallback, useEffect, useState } from 'react';
import { type PageStore } from '../pageStore';
import { recordOf, type EventRecord, type PageRecord, type RecordEntry, type TaskRecord } from '../records';
import { changeRecordKind, type RecordWriter } from '../recordWriter';
import { createRecordQuick } from '../lists/createRecordQuick';
import { deleteWithUndo } from '../deleteWithUndo';
import { newEventTitle } from './calendarConstants';
import type { CalendarItem, CalendarPoint, CalendarRef } from './calendarTypes';
import { justCreated, observeCreated, purgeableOnEscape, type CreatedRecord } from './createdRecord';
import { storedEntry } from './storedEntry';

interface Anchored {
  key: string;
  point: CalendarPoint;
}

/** Follows the record the last drag-create made: any change to it counts as a write. */
function useCreatedRecord(tasks: readonly TaskRecord[], events: readonly EventRecord[]) {
  const [created, setCreated] = useState<CreatedRecord | null>(null);
  useEffect(() => {
    if (!created) return;
    const current: PageRecord | undefined =
      events.find((e) => e.id === created.id) ?? tasks.find((t) => t.id === created.id);
    const next = observeCreated(created, current);
    if (next !== created) setCreated(next);
  }, [created, events, tasks]);
  return [created, setCreated] as const;
}

/** Escape takes back the record the last drag-create made, while nobody has changed it. */
function takeBackUntouched(store: PageStore, writer: RecordWriter, created: CreatedRecord | null, shown: RecordEntry) {
  // Read from the lists as they are now: the Escape that closes the popover
  // may first have committed a body typed into it, before any rendering.
  const { task, event } = store.getState();
  const current = created ? storedEntry(task.all, event.items, created.id) : null;
  const live = created && current ? observeCreated(created, recordOf(current)) : created;
  const id = recordOf(shown).id;
  if (purgeableOnEscape(live, id)) void deleteWithUndo(writer.common).purge({ kind: shown.kind, id }).catch(() => {});
}

export function useCalendarPopover(
  store: PageStore,
  writer: RecordWriter,
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
) {
  const [selected, setSelected] = useState<CalendarRef | null>(null);
  const [popover, setPopover] = useState<Anchored | null>(null);
  const [contextMenu, setContextMenu] = useState<Anchored | null>(null);
  const [created, setCreated] = useCreatedRecord(tasks, events);

  const createEvent = useCallback(
    async (time: { at: string; duration: number | null }, point: CalendarPoint) => {
      const id = await createRecordQuick('event', newEventTitle, null, time, store);
      setCreated(justCreated(id));
      setSelected({ kind: time.duration ? 'event' : 'reminder', id });
      setPopover({ key: id, point });
    },
    [store, setCreated],
  );

  const popoverEntry = popover ? storedEntry(tasks, events, popover.key) : null;
  const menuEntry = contextMenu ? storedEntry(tasks, events, contextMenu.key) : null;
  const popoverId = popoverEntry ? recordOf(popoverEntry).id : null;

  const select = (item: CalendarItem, rect: DOMRect) => {
    setSelected(item.ref);
    setPopover({ key: item.ref.id, point: { x: rect.left, y: rect.bottom + 6 } });
  };
  const openMenu = (item: CalendarItem, point: CalendarPoint) => setContextMenu({ key: item.ref.id, point });
  const closeMenu = () => setContextMenu(null);

  const closePopover = () => {
    setPopover(null);
    setSelected(null);
    setCreated(null);
  };
  const escapePopover = () => {
    if (popoverEntry) takeBackUntouched(store, writer, created, popoverEntry);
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

  return {
    selected,
    popover: popover && popoverEntry ? { entry: popoverEntry, point: popover.point } : null,
    menu: contextMenu && menuEntry ? { entry: menuEntry, point: contextMenu.point } : null,
    /** No popover or menu is open, so a press may create. */
    closed: popover === null && contextMenu === null,
    /** The kind may change only on the record the last drag-create made. */
    mayChangeKind: created?.id === popoverId,
    createEvent,
    select,
    openMenu,
    closeMenu,
    closePopover,
    escapePopover,
    changeKind,
  };
}
