// The grouped list of record rows every list page shows. Each group's rows
// are windowed: only those in and near the view are in the page. In the
// default view (by order of adding, ungrouped) the rows can be put in order
// by hand: the grip starts the sort drag and the record carry together, and a
// drop on another row writes the group's new order.

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type DragStartEvent,
  type Modifier,
} from '@dnd-kit/core';
import { arrayMove, SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { VirtualItem, Virtualizer } from '@tanstack/react-virtual';
import { memo, useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { focusPending, selectFocused, selectFocusSeq, TouchedRow } from '../agent';
import { recordCarry } from '../carry/recordCarry';
import type { PageStore } from '../../data/pageStore';
import { loadSlices, reloadsAfter } from '../../data/pageStore';
import { reorderTasks } from '../../data/recordCommands';
import { recordOf, type RecordEntry } from '../../data/records';
import { RecordRow, type RecordRowProps } from '../rows/RecordRow';
import { ShapeIcon } from '../widgets/ShapeIcon';
import { projectTitle } from '../../data/containerNames';
import { findMentionTargets } from '../../data/findMentionTargets';
import { defaultView, type ListGroupOf, type ListView } from '../../data/listView';
import { useWindowedRows } from './useWindowedRows';
import { useAppSelector, useAppStore } from '../../data/storeHooks';
import { showFailure } from '../../data/notices';

export interface RecordListProps {
  groups: readonly ListGroupOf[];
  /** Given on pages whose view the person chooses; the default view allows ordering by hand. */
  view?: ListView;
  /**
   * The records a body editor may mention, or how to get them when a search
   * first asks; without them no mentions are offered.
   */
  mentionable?: MentionSource;
  /** The page's project, whose records come first among mentions. */
  projectId?: string | null;
  /** Every project's name; without them the cards show no project badge. */
  projectNames?: ReadonlyMap<string, string>;
  openCards?: boolean;
  withoutTimeline?: boolean;
}

/** What every row of one list shares. */
export interface RowOptions {
  projectNames?: ReadonlyMap<string, string>;
  mentionSearch?: RecordRowProps['mentionSearch'];
  openCards?: boolean;
  withoutTimeline?: boolean;
}

export type MentionSource = readonly RecordEntry[] | (() => readonly RecordEntry[]);

// One key string for each record: a list derived again from the same records
// (a reload, a filter turned off) gives the very same keys, and the window
// takes it for the list it already has.
const keyOfRecord = new WeakMap<object, string>();
export const rowKey = (entry: RecordEntry) => {
  const record = recordOf(entry);
  let key = keyOfRecord.get(record);
  if (key === undefined) {
    key = `${entry.kind}:${record.id}`;
    keyOfRecord.set(record, key);
  }
  return key;
};

// The row's box starts the record carry; the grip passes its press through.
const carryOf = (entry: RecordEntry) => recordCarry({ kind: entry.kind, id: recordOf(entry).id }, recordOf(entry).title);

// Memoised: a windowed list renders again on every scroll step, and a row
// that stays in the window need not; nor when the list is derived again and
// the row's entry is new but holds the same record.
interface RowContentProps {
  entry: RecordEntry;
  row: RowOptions;
}
const sameRow = (a: RowContentProps, b: RowContentProps) =>
  a.row === b.row && a.entry.kind === b.entry.kind && recordOf(a.entry) === recordOf(b.entry);
const RowContent = memo(function RowContent({ entry, row }: RowContentProps) {
  const { projectId } = recordOf(entry);
  const name = projectId !== null ? row.projectNames?.get(projectId) : undefined;
  const projectName = name === undefined ? null : projectTitle(name);
  return (
    <TouchedRow id={recordOf(entry).id}>
      <RecordRow
        entry={entry}
        projectName={projectName}
        mentionSearch={row.mentionSearch}
        openCard={row.openCards}
        withoutTimeline={row.withoutTimeline}
      />
    </TouchedRow>
  );
}, sameRow);

/** Writes a group's identifiers in their new order and reads the records back. */
export async function reorderGroup(store: PageStore, ids: readonly string[]): Promise<void> {
  await reorderTasks(ids.map((id, ord) => ({ id, ord })));
  await loadSlices(reloadsAfter.records, store);
}

function useMentionSearch(
  mentionable: MentionSource | undefined,
  projectId: string | null,
  projectNames: ReadonlyMap<string, string> | undefined,
): RecordRowProps['mentionSearch'] {
  const people = useAppSelector((s) => s.person.items);
  const search = useCallback(
    (query: string) =>
      findMentionTargets({
        items: (typeof mentionable === 'function' ? mentionable() : mentionable) ?? [],
        people,
        projectId,
        projectNames: projectNames ?? new Map(),
        query,
      }),
    [mentionable, people, projectId, projectNames],
  );
  return mentionable ? search : undefined;
}

/** What every row of a list shares, kept while its parts stay. */
export function useRowOptions({
  mentionable,
  projectId = null,
  projectNames,
  openCards,
  withoutTimeline,
}: Pick<RecordListProps, 'mentionable' | 'projectId' | 'projectNames' | 'openCards' | 'withoutTimeline'>): RowOptions {
  const mentionSearch = useMentionSearch(mentionable, projectId, projectNames);
  return useMemo<RowOptions>(
    () => ({ projectNames, mentionSearch, openCards, withoutTimeline }),
    [projectNames, mentionSearch, openCards, withoutTimeline],
  );
}

/**
 * Scrolls a windowed list to the row the agent asks to focus (`indexOf` its
 * record) until that row is drawn; the row then centres itself and flashes.
 */
export function useFocusedInReach(
  virtualizer: Virtualizer<HTMLElement, HTMLElement>,
  items: readonly VirtualItem[],
  indexOf: (id: string) => number,
): void {
  const store = useAppStore();
  const focused = useAppSelector(selectFocused);
  const focusSeq = useAppSelector(selectFocusSeq);
  const focusedIndex = useMemo(() => (focused === null ? -1 : indexOf(focused)), [indexOf, focused]);
  const drawn = focusedIndex >= 0 && items.some((item) => item.index === focusedIndex);
  useEffect(() => {
    // Again on every render until the row is drawn: the list may only now know where it stands.
    if (focusedIndex < 0 || drawn || !focusPending(store, focusSeq)) return;
    virtualizer.scrollToIndex(focusedIndex, { align: 'center' });
  }, [focusedIndex, drawn, focusSeq, virtualizer, store, items]);
}

export function RecordList({ groups, view, mentionable, projectId = null, projectNames, openCards, withoutTimeline }: RecordListProps) {
  const sortable = view !== undefined && view.sort === defaultView.sort && view.group === defaultView.group;
  const row = useRowOptions({ mentionable, projectId, projectNames, openCards, withoutTimeline });
  return (
    <div className="record-list">
      {groups.map((group) => (
        <section key={group.key} className="record-group">
          {group.label !== null && (
            <h3 className="record-group-heading">
              <span>{group.label}</span>
              <span className="record-group-count">{group.items.length}</span>
            </h3>
          )}
          {sortable ? <SortableRows entries={group.items} row={row} /> : <PlainRows entries={group.items} row={row} />}
        </section>
      ))}
    </div>
  );
}

/** Where a windowed row stands, and how it reports its height. */
export interface RowPlace {
  index: number;
  top: number;
  measure: (element: HTMLElement | null) => void;
}

const placeStyle = (top: number): CSSProperties => ({ position: 'absolute', top, left: 0, right: 0 });

/**
 * The group's rows, windowed; `keep` stays in the page wherever the view is.
 * A row the agent asks to focus is scrolled into reach first, so that it can
 * be drawn and centred.
 */
function RowWindow({
  entries,
  keep = null,
  sortable = false,
  dragging = false,
  children,
}: {
  entries: readonly RecordEntry[];
  keep?: number | null;
  /** The drawn rows take part in the order of the drag context around. */
  sortable?: boolean;
  /** A row of the list is being dragged. */
  dragging?: boolean;
  children: (entry: RecordEntry, place: RowPlace) => ReactNode;
}) {
  // The same keys as before keep the window's measurements and drawn rows as they are.
  const keys = useSameList(useMemo(() => entries.map(rowKey), [entries]));
  const keyOf = useCallback((index: number) => keys[index] ?? String(index), [keys]);
  const { virtualizer, listRef, height, items, topOf } = useWindowedRows(entries.length, keyOf, keep);
  const indexOf = useCallback((id: string) => entries.findIndex((e) => recordOf(e).id === id), [entries]);
  useFocusedInReach(virtualizer, items, indexOf);

  const drawnKeys = useSameList(items.map((item) => keyOf(item.index)));
  const sortableKeys = useSortableKeys(drawnKeys, dragging);

  const rows = items.map((item) =>
    children(entries[item.index]!, { index: item.index, top: topOf(item.start), measure: virtualizer.measureElement }),
  );
  return (
    <ul ref={listRef} className="record-rows windowed" style={{ height }}>
      {sortable ? (
        // Only the drawn rows, in their order: every sortable row looks itself up in this list.
        <SortableContext items={sortableKeys} strategy={verticalListSortingStrategy}>
          {rows}
        </SortableContext>
      ) : (
        rows
      )}
    </ul>
  );
}

/**
 * The drag context's list: the drawn rows in their order while a drag runs,
 * or when the same rows come in another order (a drop read back, which the
 * rows glide to); otherwise the list it was last. A new list makes every
 * drawn row draw again, and the window gives one on every scroll step; a
 * row drawn since is missing from it, which matters to no row until a drag
 * starts and the list is the drawn rows again.
 */
function useSortableKeys(drawn: string[], dragging: boolean): string[] {
  const last = useRef(drawn);
  if (dragging || sameKeys(last.current, drawn)) last.current = drawn;
  return last.current;
}

function sameKeys(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  const inA = new Set(a);
  return b.every((key) => inA.has(key));
}

/** `list`, or the one given before when it holds the same keys. */
function useSameList(list: string[]): string[] {
  const last = useRef(list);
  const before = last.current;
  if (list !== before && (before.length !== list.length || before.some((key, i) => key !== list[i]))) last.current = list;
  return last.current;
}

export const PlainRow = memo(function PlainRow({ entry, row, index, top, measure }: { entry: RecordEntry; row: RowOptions } & RowPlace) {
  return (
    <li
      ref={measure}
      data-index={index}
      className="record-row-box"
      style={placeStyle(top)}
      data-drag-home=""
      onPointerDown={carryOf(entry)}
    >
      <RowContent entry={entry} row={row} />
    </li>
  );
});

function PlainRows({ entries, row }: { entries: readonly RecordEntry[]; row: RowOptions }) {
  return <RowWindow entries={entries}>{(entry, place) => <PlainRow key={rowKey(entry)} entry={entry} row={row} {...place} />}</RowWindow>;
}

// The pointer has left the dragged row's own column: the record is being
// carried somewhere else, so no row counts as the drop position.
function pointerOutside(activator: Event | null, dx: number, initial: { left: number; right: number } | null): boolean {
  if (!initial || !(activator instanceof PointerEvent || activator instanceof MouseEvent)) return false;
  const x = activator.clientX + dx;
  return x < initial.left || x > initial.right;
}

const columnCollision: CollisionDetection = (args) => {
  const initial = args.active.rect.current.initial;
  if (args.pointerCoordinates && initial && (args.pointerCoordinates.x < initial.left || args.pointerCoordinates.x > initial.right)) {
    return [];
  }
  return closestCenter(args);
};

const verticalInColumn: Modifier = ({ transform, activatorEvent, active }) => {
  const initial = active?.rect.current.initial ?? null;
  if (pointerOutside(activatorEvent, transform.x, initial)) return { ...transform, x: 0, y: 0 };
  return { ...transform, x: 0 };
};

/**
 * Every row of the group can be put in order; only those in the window are
 * drawn, and only they are in the drag context's list (a row finds itself in
 * that list on every draw), which follows the window while a drag runs. The
 * drop is placed in the whole group.
 */
function SortableRows({ entries, row }: { entries: readonly RecordEntry[]; row: RowOptions }) {
  const store = useAppStore();
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const keys = useMemo(() => entries.map(rowKey), [entries]);
  const [dragged, setDragged] = useState<string | null>(null);
  const keep = dragged === null ? null : keys.indexOf(dragged);

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setDragged(null);
    if (!over || over.id === active.id) return;
    const from = keys.indexOf(String(active.id));
    const to = keys.indexOf(String(over.id));
    if (from < 0 || to < 0) return;
    const ids = arrayMove(entries.map((e) => recordOf(e).id), from, to);
    // A failed write leaves the list as last loaded and says why.
    void reorderGroup(store, ids).catch(showFailure);
  };

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={columnCollision}
      modifiers={[verticalInColumn]}
      onDragStart={({ active }: DragStartEvent) => setDragged(String(active.id))}
      onDragCancel={() => setDragged(null)}
      onDragEnd={onDragEnd}
    >
      <RowWindow entries={entries} keep={keep} sortable dragging={dragged !== null}>
        {(entry, place) => <SortableRow key={rowKey(entry)} id={rowKey(entry)} entry={entry} row={row} {...place} />}
      </RowWindow>
    </DndContext>
  );
}

const SortableRow = memo(function SortableRow({
  id,
  entry,
  row,
  index,
  top,
  measure,
}: { id: string; entry: RecordEntry; row: RowOptions } & RowPlace): ReactNode {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id });
  const ref = useCallback(
    (element: HTMLLIElement | null) => {
      setNodeRef(element);
      measure(element);
    },
    [setNodeRef, measure],
  );
  return (
    <li
      ref={ref}
      data-index={index}
      className={isDragging ? 'record-row-box sortable carried' : 'record-row-box sortable'}
      style={{ ...placeStyle(top), transform: CSS.Transform.toString(transform), transition }}
      data-drag-home=""
      onPointerDown={carryOf(entry)}
    >
      <button
        ref={setActivatorNodeRef}
        type="button"
        className="record-grip"
        aria-label="拖动排序"
        data-drag-through=""
        {...attributes}
        {...listeners}
      >
        <ShapeIcon name="grip-vertical" size={14} />
      </button>
      <RowContent entry={entry} row={row} />
    </li>
  );
});
