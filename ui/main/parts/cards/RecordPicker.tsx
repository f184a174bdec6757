// Choosing a record's people or tags: the picker sheet over every person or
// tag, the record's own ticked. A pick toggles one in the record's list; a new
// name is made first and then added.

import { useEffect, useRef } from 'react';
import { nowStamp } from '../../data/dates';
import { loadPeople, loadTags } from '../../data/pageStore';
import { createPerson, createTag } from '../../data/recordCommands';
import type { RecordWrite } from '../../data/deleteWithUndo';
import type { PageRecord, RecordRef } from '../../data/records';
import { showNotice } from '../../data/notices';
import type { MenuPoint } from '../widgets/PopupMenu';
import { PickerSheet } from './PickerSheet';
import { useAppDispatch, useAppSelector } from '../../data/storeHooks';

export type RecordPickerKind = 'people' | 'tags';

export interface OpenRecordPicker {
  which: RecordPickerKind;
  point: MenuPoint;
}

/** The list with the identifier added at the end, or taken out when it is there. */
export function toggledIds(ids: readonly string[], id: string): string[] {
  return ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
}

interface RecordPickerProps {
  which: RecordPickerKind;
  point: MenuPoint;
  recordRef: RecordRef;
  record: PageRecord;
  write: RecordWrite;
  onClose: () => void;
}

const sheets = {
  people: { placeholder: '找人或新建', field: 'peopleIds' },
  tags: { placeholder: '找标签或新建', field: 'tagIds' },
} as const;

export function RecordPicker({ which, point, recordRef, record, write, onClose }: RecordPickerProps) {
  const dispatch = useAppDispatch();
  const people = useAppSelector((s) => s.person.items);
  const tags = useAppSelector((s) => s.tag.items);
  const { placeholder, field } = sheets[which];
  const chosen = record[field];
  // A new name is added to the list as it stands once it has been made.
  const latest = useRef(chosen);
  latest.current = chosen;

  useEffect(() => {
    void dispatch(which === 'people' ? loadPeople() : loadTags());
  }, [dispatch, which]);

  const options = (which === 'people' ? people : tags).map(({ id, name }) => ({ id, label: name }));
  // The writer already put the stored values back and said why.
  const writeIds = (ids: string[]) => void write(recordRef, { [field]: ids });

  const create = async (name: string) => {
    try {
      const made = which === 'people' ? await createPerson(name, nowStamp()) : await createTag(name, nowStamp());
      await dispatch(which === 'people' ? loadPeople() : loadTags());
      writeIds([...latest.current.filter((id) => id !== made.id), made.id]);
    } catch (error) {
      if (error instanceof Error && error.message) showNotice(error.message);
    }
  };

  return (
    <PickerSheet
      placeholder={placeholder}
      point={point}
      options={options}
      chosen={chosen}
      onPick={(id) => writeIds(toggledIds(chosen, id))}
      onCreate={(name) => void create(name)}
      onClose={onClose}
    />
  );
}
