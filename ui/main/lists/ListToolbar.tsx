// The chips above a list: which kinds to show, starred only, the sort and
// the grouping.

import { useState, type MouseEvent } from 'react';
import type { RecordKind } from '../data/records';
import { PopupMenu, type MenuEntry, type MenuPoint } from '../parts/widgets/PopupMenu';
import { groupLabels, kindLabels, sortLabels, type ListFilter, type ListGroup, type ListSort, type ListView } from '../data/listView';

interface ListToolbarProps {
  filter: ListFilter;
  onFilter: (filter: ListFilter) => void;
  view: ListView;
  onView: (view: ListView) => void;
  groupChoices: readonly ListGroup[];
}

const sorts: readonly ListSort[] = ['added', 'time'];
const kinds: readonly RecordKind[] = ['task', 'note', 'event'];

const below = (event: MouseEvent<HTMLElement>): MenuPoint => {
  const rect = event.currentTarget.getBoundingClientRect();
  return { x: rect.left, y: rect.bottom + 4 };
};

function choiceEntries<T extends string>(group: string, choices: readonly T[], current: T, labels: Record<T, string>, pick: (c: T) => void): MenuEntry[] {
  return [
    { kind: 'group', label: group },
    ...choices.map((choice): MenuEntry =>
      choice === current ? { kind: 'current', label: labels[choice] } : { kind: 'action', label: labels[choice], onSelect: () => pick(choice) },
    ),
  ];
}

export function ListToolbar({ filter, onFilter, view, onView, groupChoices }: ListToolbarProps) {
  const [menu, setMenu] = useState<{ which: 'sort' | 'group'; point: MenuPoint } | null>(null);
  const toggleKind = (kind: RecordKind) =>
    onFilter({ ...filter, kinds: filter.kinds.includes(kind) ? filter.kinds.filter((k) => k !== kind) : [...filter.kinds, kind] });
  const toggleStar = () => {
    const { starred: _old, ...rest } = filter;
    onFilter(filter.starred ? rest : { ...rest, starred: true });
  };

  return (
    <div className="list-toolbar">
      <div className="list-chips" role="group" aria-label="只看哪几类">
        {kinds.map((kind) => (
          <button key={kind} type="button" className="chip" aria-pressed={filter.kinds.includes(kind)} onClick={() => toggleKind(kind)}>
            {kindLabels[kind]}
          </button>
        ))}
        <button type="button" className="chip" aria-pressed={filter.starred === true} onClick={toggleStar}>
          星标
        </button>
      </div>
      <button type="button" className="chip menu-chip" onClick={(e) => setMenu({ which: 'sort', point: below(e) })}>
        排序：{sortLabels[view.sort]}
      </button>
      <button type="button" className="chip menu-chip" onClick={(e) => setMenu({ which: 'group', point: below(e) })}>
        分组：{groupLabels[view.group]}
      </button>
      {menu?.which === 'sort' && (
        <PopupMenu
          label="排序方式"
          point={menu.point}
          onClose={() => setMenu(null)}
          entries={choiceEntries('排序', sorts, view.sort, sortLabels, (sort) => onView({ ...view, sort }))}
        />
      )}
      {menu?.which === 'group' && (
        <PopupMenu
          label="分组方式"
          point={menu.point}
          onClose={() => setMenu(null)}
          entries={choiceEntries('分组', groupChoices, view.group, groupLabels, (group) => onView({ ...view, group }))}
        />
      )}
    </div>
  );
}
