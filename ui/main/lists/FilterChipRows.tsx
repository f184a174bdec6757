// The people and tag rows under the toolbar: one chip each, pressed while
// the list shows only records naming it.

import type { Person, Tag } from '../../shared/bindings';
import type { ListFilter } from './listView';

interface FilterChipRowsProps {
  filter: ListFilter;
  onFilter: (filter: ListFilter) => void;
  people: readonly Person[];
  tags: readonly Tag[];
}

const toggled = (ids: readonly string[], id: string) => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]);

/** One or two letters for a person's round chip. */
function initialsOf(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  const first = words[0];
  const last = words[words.length - 1];
  if (!first || !last) return '?';
  if (words.length === 1) return [...first][0]!.toUpperCase();
  return ([...first][0]! + [...last][0]!).toUpperCase();
}

export function FilterChipRows({ filter, onFilter, people, tags }: FilterChipRowsProps) {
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
            onClick={() => onFilter({ ...filter, peopleIds: toggled(filter.peopleIds, person.id) })}
          >
            {initialsOf(person.name)}
          </button>
        ))}
      </div>
      <div className="filter-row">
        <span className="filter-row-label">标签</span>
        {tags.map((tag) => (
          <button
            key={tag.id}
            type="button"
            className={`tag-chip tag-${tag.color}`}
            aria-pressed={filter.tagIds.includes(tag.id)}
            onClick={() => onFilter({ ...filter, tagIds: toggled(filter.tagIds, tag.id) })}
          >
            {tag.name}
          </button>
        ))}
      </div>
    </div>
  );
}
