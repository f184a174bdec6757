// The task, note and event cards: what each kind shows folded and opened.

import type { Person, Tag } from '../../../shared/bindings';
import { nowDate } from '../../data/dates';
import { BodyEditor, type MentionSearch } from '../editor/BodyEditor';
import type { RecordWriter } from '../../data/recordWriter';
import { recordEnd } from '../../data/recordTime';
import type { EventRecord, NoteRecord, PageRecord, RecordEntry, RecordKind, TaskRecord } from '../../data/records';
import { ShapeIcon } from '../widgets/ShapeIcon';
import { CardFrame } from './CardFrame';
import { AttachmentStrip, DoneCheckBox, MarksRow, ProjectBadge, StarButton, type PickAction } from './CardParts';
import { isPastValue, whenLabel } from './labels';

/** What the row does for a card; the kinds without done or star leave them out. */
export interface CardActions {
  toggleDone?: () => void;
  toggleStar?: () => void;
  rename: (title: string) => void;
  openFile: (attachmentId: string) => void;
  removeFile: (attachmentId: string) => void;
  addFiles: (paths: readonly string[]) => void;
}

export interface CardPicks {
  project?: PickAction;
  people?: PickAction;
  tags?: PickAction;
}

export interface RecordCardProps<R extends PageRecord> {
  record: R;
  /** Only for a record in a project; without it there is no badge. */
  projectName?: string | null;
  /** The record's people and tags, in the order of the people and tag lists. */
  people: readonly Person[];
  tags: readonly Tag[];
  picks: CardPicks;
  /** The body editor's mentions; without it the editor offers none. */
  mentionSearch?: MentionSearch;
  /** How the body's object links are followed; by default inside the page's router. */
  follow?: (href: string) => void;
  actions: CardActions;
  /** What saves the body and reads it back. */
  bodyWriter?: RecordWriter;
  startOpen?: boolean;
}

function common<R extends PageRecord>(props: RecordCardProps<R>, kind: RecordKind) {
  const { record, actions, picks } = props;
  return {
    title: record.title,
    badges:
      props.projectName === null || props.projectName === undefined ? null : (
        <ProjectBadge name={props.projectName} onPick={picks.project} />
      ),
    attachments: <AttachmentStrip files={record.attachments} onOpen={actions.openFile} onRemove={actions.removeFile} />,
    body: (
      <BodyEditor
        record={{ kind, id: record.id, body: record.body }}
        mentionSearch={props.mentionSearch}
        follow={props.follow}
        writer={props.bodyWriter}
      />
    ),
    startOpen: props.startOpen,
    onRename: actions.rename,
  };
}

export function TaskCard(props: RecordCardProps<TaskRecord>) {
  const { record: task, actions, picks } = props;
  const due = whenLabel(task.at, task.duration);
  const late = task.status === 'open' && isPastValue(recordEnd(task), nowDate());
  const dueLabel = due === null ? null : <span className={late ? 'card-due late' : 'card-due'}>{due}</span>;
  return (
    <CardFrame
      {...common(props, 'task')}
      kindClass="task"
      showText={`Show details for ${task.title}`}
      hideText={`Hide details for ${task.title}`}
      leading={<DoneCheckBox title={task.title} checked={task.status === 'done'} onToggle={() => actions.toggleDone?.()} />}
      openedBadges={dueLabel}
      foldedTrailing={dueLabel}
      openedTrailing={<StarButton title={task.title} starred={task.starred} onToggle={() => actions.toggleStar?.()} />}
      marks={
        <MarksRow
          people={props.people}
          tags={props.tags}
          repeat={task.repeat}
          reminder={task.reminder}
          onPickPeople={picks.people}
          onPickTags={picks.tags}
        />
      }
      closed={task.status === 'done'}
    />
  );
}

export function NoteCard(props: RecordCardProps<NoteRecord>) {
  const { record: note, actions, picks } = props;
  const when = whenLabel(note.at, note.duration);
  const timeBadge =
    when === null ? null : (
      <span className="card-badge outline">
        <ShapeIcon name="clock" size={12} />
        {when}
      </span>
    );
  return (
    <CardFrame
      {...common(props, 'note')}
      kindClass="note"
      showText={`Show details for note ${note.title}`}
      hideText={`Hide details for note ${note.title}`}
      leading={<ShapeIcon name="pen-line" size={15} className="card-kind-icon" />}
      openedBadges={timeBadge}
      foldedTrailing={timeBadge}
      openedTrailing={<StarButton title={note.title} starred={note.starred} onToggle={() => actions.toggleStar?.()} />}
      marks={<MarksRow people={props.people} tags={props.tags} onPickPeople={picks.people} onPickTags={picks.tags} />}
      closed={false}
    />
  );
}

export function EventCard(props: RecordCardProps<EventRecord>) {
  const { record: event, picks } = props;
  const when = whenLabel(event.at, event.duration);
  const span = when === null ? null : <span className="card-span">{when}</span>;
  return (
    <CardFrame
      {...common(props, 'event')}
      kindClass="event"
      showText={`Show details for event ${event.title}`}
      hideText={`Hide details for event ${event.title}`}
      leading={<ShapeIcon name="calendar-days" size={15} className="card-kind-icon" />}
      openedBadges={span}
      foldedTrailing={span}
      marks={
        <MarksRow
          people={props.people}
          tags={props.tags}
          repeat={event.repeat}
          onPickPeople={picks.people}
          onPickTags={picks.tags}
        />
      }
      closed={event.status === 'cancelled'}
    />
  );
}

/** The card of an entry's kind. */
export function RecordCard(props: Omit<RecordCardProps<PageRecord>, 'record'> & { entry: RecordEntry }) {
  const { entry, ...rest } = props;
  switch (entry.kind) {
    case 'task':
      return <TaskCard {...rest} record={entry.task} />;
    case 'note':
      return <NoteCard {...rest} record={entry.note} />;
    case 'event':
      return <EventCard {...rest} record={entry.event} />;
  }
}
