// The grouped list of record rows every list page shows. In the default
// view (by order of adding, ungrouped) the rows can be put in order by hand:
// the grip starts the sort drag and the record carry together, and a drop on
// another row writes the group's new order.

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type Modifier,
} from '@dnd-kit/core';
import { arrayMove, SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { GripVertical } from 'lucide-react';
import { useCallback, type ReactNode } from 'react';
import { useSelector, useStore } from 'react-redux';
import { TouchedRow } from '../agent';
import { recordCarry } from '../carry/recordCarry';
import type { PageState, PageStore } from '../pageStore';
import { loadSlices, reloadsAfter } from '../pageStore';
import { reorderTasks } from '../recordCommands';
import { recordOf, type RecordEntry } from '../records';
import { RecordRow, type RecordRowProps } from '../rows/RecordRow';
import { projectTitle } from '../sidebar/containerNames';
import { findMentionTargets } from './findMentionTargets';
import { defaultView, type ListGroupOf, type ListView } from './listView';
import { useRowBudget, withinBudget } from './useRowBudget';

export interface RecordListProps {
  groups: readonly ListGroupOf[];
  /** Given on pages whose view the person chooses; the default view allows ordering by hand. */
  view?: ListView;
  /** The records a body editor may mention; without them no mentions are offered. */
  mentionable?: readonly RecordEntry[];
  /** The page's project, whose records come first among mentions. */
  projectId?: string | null;
  /** Every project's name; without them the cards show no project badge. */
  projectNames?: ReadonlyMap<string, string>;
  openCards?: boolean;
  withoutTimeline?: boolean;
}

/** What every row of one list shares. */
interface RowOptions {
  projectNames?: ReadonlyMap<string, string>;
  mentionSearch?: RecordRowProps['mentionSearch'];
  openCards?: boolean;
  withoutTimeline?: boolean;
}

const rowKey = (entry: RecordEntry) => `${entry.kind}:${recordOf(entry).id}`;

// The row's box starts the record carry; the grip passes its press through.
const carryOf = (entry: RecordEntry) => recordCarry({ kind: entry.kind, id: recordOf(entry).id }, recordOf(entry).title);

function Row({ entry, row }: { entry: RecordEntry; row: RowOptions }) {
  const { projectId } = recordOf(entry);
  const name = projectId !== null ? row.projectNames?.get(projectId) : undefined;
  const projectName = name === undefined ? null : projectTitle(name);
  return (
    <RecordRow
      entry={entry}
      projectName={projectName}
      mentionSearch={row.mentionSearch}
      openCard={row.openCards}
      withoutTimeline={row.withoutTimeline}
    />
  );
}

/** Writes a group's identifiers in their new order and reads the records back. */
export async function reorderGroup(store: PageStore, ids: readonly string[]): Promise<void> {
  await reorderTasks(ids.map((id, ord) => ({ id, ord })));
  await loadSlices(reloadsAfter.records, store);
}

function useMentionSearch(
  mentionable: readonly RecordEntry[] | undefined,
  projectId: string | null,
  projectNames: ReadonlyMap<string, string> | undefined,
): RecordRowProps['mentionSearch'] {
  const people = useSelector((s: PageState) => s.person.items);
  const search = useCallback(
    (query: string) =>
      findMentionTargets({ items: mentionable ?? [], people, projectId, projectNames: projectNames ?? new Map(), query }),
    [mentionable, people, projectId, projectNames],
  );
  return mentionable ? search : undefined;
}

export function RecordList({ groups, view, mentionable, projectId = null, projectNames, openCards, withoutTimeline }: RecordListProps) {
  const sortable = view !== undefined && view.sort === defaultView.sort && view.group === defaultView.group;
  const mentionSearch = useMentionSearch(mentionable, projectId, projectNames);
  const row: RowOptions = { projectNames, mentionSearch, openCards, withoutTimeline };
  const budget = useRowBudget(groups.reduce((n, g) => n + g.items.length, 0));
  const shown = withinBudget(groups, budget);
  return (
    <div className="record-list">
      {groups.map((group, i) => (
        <section key={group.key} className="record-group">
          {group.label !== null && (
            <h3 className="record-group-heading">
              <span>{group.label}</span>
              <span className="record-group-count">{group.items.length}</span>
            </h3>
          )}
          {sortable ? (
            <SortableRows entries={group.items} shown={shown[i]!.items.length} row={row} />
          ) : (
            <PlainRows entries={shown[i]!.items} row={row} />
          )}
        </section>
      ))}
    </div>
  );
}

function PlainRows({ entries, row }: { entries: readonly RecordEntry[]; row: RowOptions }) {
  return (
    <ul className="record-rows">
      {entries.map((entry) => (
        <li key={rowKey(entry)} className="record-row-box" data-drag-home="" onPointerDown={carryOf(entry)}>
          <TouchedRow id={recordOf(entry).id}>
            <Row entry={entry} row={row} />
          </TouchedRow>
        </li>
      ))}
    </ul>
  );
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

/** `shown` of the group's rows are rendered; a drop writes the order of all of them. */
function SortableRows({ entries, shown, row }: { entries: readonly RecordEntry[]; shown: number; row: RowOptions }) {
  const store = useStore() as PageStore;
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const keys = entries.map(rowKey);
  const visible = entries.slice(0, shown);

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over || over.id === active.id) return;
    const from = keys.indexOf(String(active.id));
    const to = keys.indexOf(String(over.id));
    if (from < 0 || to < 0) return;
    const ids = arrayMove(entries.map((e) => recordOf(e).id), from, to);
    // A failed write leaves the list as last loaded.
    void reorderGroup(store, ids).catch(() => {});
  };

  return (
    <DndContext sensors={sensors} collisionDetection={columnCollision} modifiers={[verticalInColumn]} onDragEnd={onDragEnd}>
      <SortableContext items={keys.slice(0, shown)} strategy={verticalListSortingStrategy}>
        <ul className="record-rows">
          {visible.map((entry) => (
            <SortableRow key={rowKey(entry)} id={rowKey(entry)} entry={entry} row={row} />
          ))}
        </ul>
      </SortableContext>
    </DndContext>
  );
}

function SortableRow({ id, entry, row }: { id: string; entry: RecordEntry; row: RowOptions }): ReactNode {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id });
  return (
    <li
      ref={setNodeRef}
      className={isDragging ? 'record-row-box sortable carried' : 'record-row-box sortable'}
      style={{ transform: CSS.Transform.toString(transform), transition }}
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
        <GripVertical size={14} aria-hidden="true" />
      </button>
      <TouchedRow id={recordOf(entry).id}>
        <Row entry={entry} row={row} />
      </TouchedRow>
    </li>
  );
}
