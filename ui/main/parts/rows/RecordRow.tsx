// One record in a list or on the calendar: its card, bound to the writes of
// the page, with the record menu on a right-click and the project picker
// behind the card's badge.

import { useMemo, useState, type MouseEvent, type PointerEvent } from 'react';
import { shallowEqual } from 'react-redux';
import type { Person, Tag } from '../../../shared/bindings';
import { RecordPicker, type OpenRecordPicker } from '../cards/RecordPicker';
import { RecordCard, type CardPicks } from '../cards/RecordCards';
import { recordCarry } from '../carry/recordCarry';
import type { MentionRow, MentionSearch } from '../editor/BodyEditor';
import { objectLinkHref } from '../editor/objectLinks';
import { FileDropZone } from '../files/fileDropZone';
import type { MentionTarget } from '../../data/findMentionTargets';
import { recordOf, refOf, type RecordEntry, type RecordRef } from '../../data/records';
import { useRecordWriter } from '../../data/usePageTools';
import type { MenuPoint } from '../widgets/PopupMenu';
import { ProjectPickerSheet } from './ProjectPickerSheet';
import { RecordMenu } from './RecordMenu';
import { rowActions } from './rowWrites';
import { useAppSelector } from '../../data/storeHooks';
import type { PageState } from '../../data/pageStore';
import './rows.css';

export interface RecordRowProps {
  entry: RecordEntry;
  /** The name of the record's project; without it the card shows no badge. */
  projectName?: string | null;
  /** The list's mention search (its hits may hold the record itself); without it the body offers no mentions. */
  mentionSearch?: (query: string) => readonly MentionTarget[];
  /** Whether the card starts opened. */
  openCard?: boolean;
  /** Leaves the timeline entry out of the record menu. */
  withoutTimeline?: boolean;
}

/** The record's people or tags, in the order of the store's list. */
export function chosenInOrder<T extends { id: string }>(all: readonly T[], ids: readonly string[]): T[] {
  return all.filter((x) => ids.includes(x.id));
}

/** The list's search without the record itself, its hits as rows of the mention menu. */
export function rowMentionSearch(search: (query: string) => readonly MentionTarget[], self: RecordRef): MentionSearch {
  return (query) =>
    search(query)
      .filter((t) => !(t.ref.kind === self.kind && t.ref.id === self.id))
      .map((t): MentionRow => ({ href: objectLinkHref(t.ref), label: t.title, detail: t.projectName }));
}

// Both lists through one subscription: a long list mounts rows many times over.
const peopleAndTags = (s: PageState) => [s.person.items, s.tag.items] as const;

export function RecordRow({ entry, projectName, mentionSearch, openCard, withoutTimeline }: RecordRowProps) {
  const writer = useRecordWriter();
  const [allPeople, allTags] = useAppSelector(peopleAndTags, shallowEqual);
  const [menuPoint, setMenuPoint] = useState<MenuPoint | null>(null);
  const [projectPoint, setProjectPoint] = useState<MenuPoint | null>(null);
  const [picker, setPicker] = useState<OpenRecordPicker | null>(null);

  const record = recordOf(entry);
  const ref = refOf(entry);
  const people: Person[] = useMemo(() => chosenInOrder(allPeople, record.peopleIds), [allPeople, record.peopleIds]);
  const tags: Tag[] = useMemo(() => chosenInOrder(allTags, record.tagIds), [allTags, record.tagIds]);

  // The reference is rebuilt on every render; its parts are what count.
  const { kind: refKind, id: refId } = ref;
  const mentions = useMemo(
    () => (mentionSearch ? rowMentionSearch(mentionSearch, { kind: refKind, id: refId }) : undefined),
    [mentionSearch, refKind, refId],
  );

  const picks: CardPicks = {
    project: setProjectPoint,
    people: (point) => setPicker({ which: 'people', point }),
    tags: (point) => setPicker({ which: 'tags', point }),
  };

  const actions = rowActions(entry, writer);

  // Presses in what the card floats over the page (the editor's menus and
  // toolbar) reach the row through React but are not presses on the row, nor
  // on whatever holds it.
  const carry = recordCarry(ref, record.title);
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.target instanceof Node && event.currentTarget.contains(event.target)) carry(event);
    else event.stopPropagation();
  };

  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (!(event.target instanceof Node && event.currentTarget.contains(event.target))) return;
    event.preventDefault();
    event.stopPropagation();
    setMenuPoint({ x: event.clientX, y: event.clientY });
  };

  // The row itself takes files dropped from the desktop onto its card.
  const addFiles = (paths: string[]) => void actions.addFiles(paths);

  const move = (projectId: string | null) => {
    if (projectId === record.projectId) return;
    void writer.common(ref, { projectId });
  };

  return (
    <>
      <FileDropZone onPaths={addFiles} className="record-row" onContextMenu={onContextMenu} onPointerDown={onPointerDown}>
        <RecordCard
          entry={entry}
          projectName={projectName}
          people={people}
          tags={tags}
          picks={picks}
          actions={actions}
          mentionSearch={mentions}
          bodyWriter={writer}
          startOpen={openCard}
        />
      </FileDropZone>
      {/* Beside the row, and kept from whatever holds it, so that presses on them never carry the record; only while one is open. */}
      {(menuPoint !== null || projectPoint !== null || picker !== null) && (
        <div className="record-row-overlays" onPointerDown={(event) => event.stopPropagation()}>
          {menuPoint !== null && (
            <RecordMenu entry={entry} point={menuPoint} withoutTimeline={withoutTimeline} onClose={() => setMenuPoint(null)} />
          )}
          {projectPoint !== null && (
            <ProjectPickerSheet point={projectPoint} projectId={record.projectId} onMove={move} onClose={() => setProjectPoint(null)} />
          )}
          {picker !== null && (
            <RecordPicker
              which={picker.which}
              point={picker.point}
              recordRef={ref}
              record={record}
              write={writer.common}
              onClose={() => setPicker(null)}
            />
          )}
        </div>
      )}
    </>
  );
}
