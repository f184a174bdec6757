// The people and tag rows under the toolbar: one chip each, pressed while
// the list shows only records naming it, and a "+" that opens the picker
// sheet to choose one or make a new one.

import { useState, type MouseEvent } from 'react';
import type { Person, Tag } from '../../shared/bindings';
import { initials } from '../parts/cards/labels';
import { PickerSheet } from '../parts/cards/PickerSheet';
import { toggledIds } from '../parts/cards/RecordPicker';
import { nowStamp } from '../data/dates';
import { loadPeople, loadTags } from '../data/pageStore';
import { createPerson, createTag } from '../data/recordCommands';
import type { MenuPoint } from '../parts/widgets/PopupMenu';
import type { ListFilter } from '../data/listView';
import { useAppDispatch } from '../data/storeHooks';
import { showFailure } from '../data/notices';

interface FilterChipRowsProps {
  filter: ListFilter;
  onFilter: (filter: ListFilter) => void;
  people: readonly Person[];
  tags: readonly Tag[];
}

type Which = 'people' | 'tags';

const sheets = {
  people: { placeholder: '找人或新建', field: 'peopleIds' },
  tags: { placeholder: '找标签或新建', field: 'tagIds' },
} as const;

export function FilterChipRows({ filter, onFilter, people, tags }: FilterChipRowsProps) {
  const dispatch = useAppDispatch();
  const [sheet, setSheet] = useState<{ which: Which; point: MenuPoint } | null>(null);
  const toggle = (which: Which, id: string) => {
    const field = sheets[which].field;
    onFilter({ ...filter, [field]: toggledIds(filter[field], id) });
  };

  const openSheet = (which: Which) => (event: MouseEvent<HTMLButtonElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    void dispatch(which === 'people' ? loadPeople() : loadTags());
    setSheet({ which, point: { x: rect.left, y: rect.bottom + 4 } });
  };

  // A new person or tag is made and listed, but the list is not filtered by it.
  const create = async (which: Which, name: string) => {
    try {
      if (which === 'people') {
        await createPerson(name, nowStamp());
        await dispatch(loadPeople());
      } else {
        await createTag(name, nowStamp());
        await dispatch(loadTags());
      }
    } finally {
      setSheet(null);
    }
  };

  return (
    <div className="filter-rows">
      <div className="filter-row">
        <span className="filter-row-label">人员</span>
        {people.map((person) => (
          <button
            key={person.id}
            type="button"
            className="person-chip"
            title={person.name}
            aria-label={`只看 ${person.name} 的`}
            aria-pressed={filter.peopleIds.includes(person.id)}
            onClick={() => toggle('people', person.id)}
          >
            {initials(person.name)}
          </button>
        ))}
        <button type="button" className="filter-add" aria-label="新建人员" onClick={openSheet('people')}>
          +
        </button>
      </div>
      <div className="filter-row">
        <span className="filter-row-label">标签</span>
        {tags.map((tag) => (
          <button
            key={tag.id}
            type="button"
            className={`tag-chip tag-${tag.color}`}
            title={tag.name}
            aria-label={`只看 ${tag.name} 的`}
            aria-pressed={filter.tagIds.includes(tag.id)}
            onClick={() => toggle('tags', tag.id)}
          >
            {tag.name}
          </button>
        ))}
        <button type="button" className="filter-add" aria-label="新建标签" onClick={openSheet('tags')}>
          +
        </button>
      </div>
      {sheet && (
        <PickerSheet
          placeholder={sheets[sheet.which].placeholder}
          point={sheet.point}
          options={(sheet.which === 'people' ? people : tags).map(({ id, name }) => ({ id, label: name }))}
          chosen={filter[sheets[sheet.which].field]}
          onPick={(id) => toggle(sheet.which, id)}
          // A failure closes the sheet, leaves the lists as they were and says why.
          onCreate={(name) => void create(sheet.which, name).catch(showFailure)}
          onClose={() => setSheet(null)}
        />
      )}
    </div>
  );
}
