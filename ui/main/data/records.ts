// The main window's own record shapes, read from the core's `Item`, and the
// way a change to one of them becomes a save input again.

import type {
  Attachment,
  Item,
  ItemPatchInput,
  Project,
  Reminder,
  SaveItemInput,
  TagColor,
} from '../../shared/bindings';

export type RepeatUnit = 'day' | 'week' | 'month' | 'year';

export type Repeat =
  | 'none'
  | 'daily'
  | 'weekly'
  | 'monthly'
  | 'yearly'
  | { every: number; unit: RepeatUnit };

/** An attachment as the page keeps it: the owning record is implied. */
export type RecordAttachment = Omit<Attachment, 'itemId'>;

interface RecordBase {
  id: string;
  /** YYYY-MM-DD, YYYY-MM-DDTHH:MM, or null for no time. */
  at: string | null;
  /** Minutes, or null. */
  duration: number | null;
  /** null = inbox. */
  projectId: string | null;
  title: string;
  body: string;
  tagIds: string[];
  peopleIds: string[];
  attachments: RecordAttachment[];
  ord: number;
  createdAt: string;
  updatedAt: string;
  deletedAt: string | null;
  deletedWithParent: boolean;
}

export type TaskStatus = 'open' | 'done';
export type EventStatus = 'scheduled' | 'cancelled';

export interface TaskRecord extends RecordBase {
  status: TaskStatus;
  starred: boolean;
  repeat: Repeat;
  reminder: Reminder | null;
}

export interface NoteRecord extends RecordBase {
  starred: boolean;
}

export interface EventRecord extends RecordBase {
  status: EventStatus;
  repeat: Repeat;
}

export type RecordKind = 'task' | 'note' | 'event';

/** Records, and in object links also the things a body may mention. */
export type RefKind = RecordKind | 'project' | 'person';

export interface RecordRef {
  kind: RefKind;
  id: string;
}

export type RecordEntry =
  | { kind: 'task'; task: TaskRecord }
  | { kind: 'note'; note: NoteRecord }
  | { kind: 'event'; event: EventRecord };

export type PageRecord = TaskRecord | NoteRecord | EventRecord;

/** Any subset of a page record's fields. */
export type RecordPatch = Partial<
  RecordBase & {
    status: TaskStatus | EventStatus;
    starred: boolean;
    repeat: Repeat;
    reminder: Reminder | null;
  }
>;

export function recordOf(entry: RecordEntry): PageRecord {
  switch (entry.kind) {
    case 'task':
      return entry.task;
    case 'note':
      return entry.note;
    case 'event':
      return entry.event;
  }
}

export function refOf(entry: RecordEntry): RecordRef {
  return { kind: entry.kind, id: recordOf(entry).id };
}

function baseOf(item: Item): RecordBase {
  return {
    id: item.id,
    at: item.at,
    duration: item.duration,
    projectId: item.projectId,
    title: item.title,
    body: item.body,
    tagIds: [...item.tagIds],
    peopleIds: [...item.peopleIds],
    attachments: item.attachments.map(({ id, name, mime, size, previewUrl, addedAt }) => ({
      id,
      name,
      mime,
      size,
      previewUrl,
      addedAt,
    })),
    ord: item.ord,
    createdAt: item.createdAt,
    updatedAt: item.updatedAt,
    deletedAt: item.deletedAt,
    deletedWithParent: item.deletedWithParent,
  };
}

export function itemToTask(item: Item): TaskRecord {
  return {
    ...baseOf(item),
    status: item.status === 'done' ? 'done' : 'open',
    starred: item.starred,
    repeat: rruleToRepeat(item.rrule),
    reminder: item.reminder,
  };
}

export function itemToNote(item: Item): NoteRecord {
  return { ...baseOf(item), starred: item.starred };
}

export function itemToEvent(item: Item): EventRecord {
  return {
    ...baseOf(item),
    status: item.status === 'cancelled' ? 'cancelled' : 'scheduled',
    repeat: rruleToRepeat(item.rrule),
  };
}

const freezeRepeat = (repeat: Repeat): Repeat => (typeof repeat === 'object' ? Object.freeze(repeat) : repeat);

// Most records name no tag, person or attachment: they share one empty list.
const noEntries: never[] = Object.freeze([]) as never[];
const frozenList = <T>(list: T[]): T[] => (list.length === 0 ? noEntries : (Object.freeze(list) as T[]));

/**
 * Frozen lists of identifiers, one per distinct list: records naming the same
 * tags or people share it. Many records name the same few, and WebKit's
 * engine freezes an array slowly, element by element, however short.
 */
function idListsOfOneRead(): (ids: string[]) => string[] {
  const made = new Map<string, string[]>();
  const same = (a: readonly string[], b: readonly string[]) => {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  };
  // Records that follow one another often name the same: the list given
  // last is tried first, which costs no lookup of a text in the map (each
  // text of a read is a string of its own, hashed when first looked up).
  let last: string[] = noEntries;
  return (ids) => {
    if (ids.length === 0) return noEntries;
    if (same(last, ids)) return last;
    const key = ids.length === 1 ? ids[0]! : ids.join('\n');
    const held = made.get(key);
    if (held !== undefined && same(held, ids)) return (last = held);
    const list = frozenList(ids);
    if (held === undefined) made.set(key, list);
    return (last = list);
  };
}

const frozenAttachments = (attachments: readonly Attachment[]): RecordAttachment[] =>
  attachments.length === 0
    ? noEntries
    : frozenList(attachments.map(({ id, name, mime, size, previewUrl, addedAt }) => Object.freeze({ id, name, mime, size, previewUrl, addedAt })));

/**
 * The records of one read, frozen all through as the page store keeps them.
 * The items are the read's own and are taken over: their lists become the
 * records' lists, frozen where they are, rather than copied, and records
 * with equal lists of tags or people share one. Each record is one literal
 * with its fields in the order of the copying readers above, so that every
 * record of a kind has one shape (a large library makes many).
 *
 * The shared fields are spelt out in each kind's literal rather than made by
 * one reader both paths call: in WebKit's engine (callgrind, 4 reads of
 * 30,000 records, a third of each kind) this loop takes 1,026 M instructions
 * as literals, 1,041 M (+2.5 %) when the kind's fields are added to a shared
 * literal of the common ones, and 1,079 M (+5 %) with one reader for all
 * kinds; the records a test compares with the copying readers keep the two
 * in step.
 */
export function splitItemsByKind(items: readonly Item[]): {
  tasks: TaskRecord[];
  notes: NoteRecord[];
  events: EventRecord[];
} {
  const tasks: TaskRecord[] = [];
  const notes: NoteRecord[] = [];
  const events: EventRecord[] = [];
  const idList = idListsOfOneRead();
  for (const item of items) {
    if (item.kind === 'todo') {
      tasks.push(
        Object.freeze<TaskRecord>({
          id: item.id,
          at: item.at,
          duration: item.duration,
          projectId: item.projectId,
          title: item.title,
          body: item.body,
          tagIds: idList(item.tagIds),
          peopleIds: idList(item.peopleIds),
          attachments: frozenAttachments(item.attachments),
          ord: item.ord,
          createdAt: item.createdAt,
          updatedAt: item.updatedAt,
          deletedAt: item.deletedAt,
          deletedWithParent: item.deletedWithParent,
          status: item.status === 'done' ? 'done' : 'open',
          starred: item.starred,
          repeat: freezeRepeat(rruleToRepeat(item.rrule)),
          reminder: item.reminder === null ? null : Object.freeze(item.reminder),
        }),
      );
    } else if (item.kind === 'note') {
      notes.push(
        Object.freeze<NoteRecord>({
          id: item.id,
          at: item.at,
          duration: item.duration,
          projectId: item.projectId,
          title: item.title,
          body: item.body,
          tagIds: idList(item.tagIds),
          peopleIds: idList(item.peopleIds),
          attachments: frozenAttachments(item.attachments),
          ord: item.ord,
          createdAt: item.createdAt,
          updatedAt: item.updatedAt,
          deletedAt: item.deletedAt,
          deletedWithParent: item.deletedWithParent,
          starred: item.starred,
        }),
      );
    } else {
      events.push(
        Object.freeze<EventRecord>({
          id: item.id,
          at: item.at,
          duration: item.duration,
          projectId: item.projectId,
          title: item.title,
          body: item.body,
          tagIds: idList(item.tagIds),
          peopleIds: idList(item.peopleIds),
          attachments: frozenAttachments(item.attachments),
          ord: item.ord,
          createdAt: item.createdAt,
          updatedAt: item.updatedAt,
          deletedAt: item.deletedAt,
          deletedWithParent: item.deletedWithParent,
          status: item.status === 'cancelled' ? 'cancelled' : 'scheduled',
          repeat: freezeRepeat(rruleToRepeat(item.rrule)),
        }),
      );
    }
  }
  return { tasks, notes, events };
}

const repeatWords = {
  DAILY: ['daily', 'day'],
  WEEKLY: ['weekly', 'week'],
  MONTHLY: ['monthly', 'month'],
  YEARLY: ['yearly', 'year'],
} as const;

type Freq = keyof typeof repeatWords;

const isFreq = (word: string): word is Freq => Object.hasOwn(repeatWords, word);

/**
 * What the page can show of a repeat rule. Only a plain frequency with an
 * optional interval is understood; anything richer reads as "none", and is
 * never written back unless the person picks a new repeat.
 */
export function rruleToRepeat(rrule: string | null | undefined): Repeat {
  if (!rrule) return 'none';
  const parts = new Map<string, string>();
  for (const part of rrule.split(';')) {
    const [rawKey = '', rawValue = ''] = part.split('=');
    const key = rawKey.trim().toUpperCase();
    const value = rawValue.trim().toUpperCase();
    if (key === '' || value === '') continue;
    parts.set(key, value);
  }
  const freq = parts.get('FREQ');
  if (freq === undefined || !isFreq(freq)) return 'none';
  for (const key of parts.keys()) {
    if (key !== 'FREQ' && key !== 'INTERVAL') return 'none';
  }
  const intervalText = parts.get('INTERVAL');
  let every = 1;
  if (intervalText !== undefined) {
    if (!/^\d+$/.test(intervalText)) return 'none';
    every = Number(intervalText);
    if (every < 1) return 'none';
  }
  const [word, unit] = repeatWords[freq];
  return every === 1 ? word : { every, unit };
}

const freqOfWord = { daily: 'DAILY', weekly: 'WEEKLY', monthly: 'MONTHLY', yearly: 'YEARLY' } as const;
const freqOfUnit = { day: 'DAILY', week: 'WEEKLY', month: 'MONTHLY', year: 'YEARLY' } as const;

export function repeatToRrule(repeat: Repeat): string | null {
  if (repeat === 'none') return null;
  if (typeof repeat === 'string') return `FREQ=${freqOfWord[repeat]}`;
  const freq = `FREQ=${freqOfUnit[repeat.unit]}`;
  return repeat.every === 1 ? freq : `${freq};INTERVAL=${repeat.every}`;
}

function has<K extends keyof RecordPatch>(patch: RecordPatch, key: K): boolean {
  return Object.hasOwn(patch, key) && patch[key] !== undefined;
}

/** The field changes of a page patch; only what the save can change. */
export function buildItemPatch(patch: RecordPatch): ItemPatchInput {
  const out: ItemPatchInput = {};
  if (has(patch, 'projectId')) out.projectId = patch.projectId;
  if (has(patch, 'title')) out.title = patch.title;
  if (has(patch, 'body')) out.body = patch.body;
  if (has(patch, 'at')) out.at = patch.at;
  if (has(patch, 'duration')) out.duration = patch.duration;
  if (has(patch, 'reminder')) out.reminder = patch.reminder;
  if (has(patch, 'starred')) out.starred = patch.starred;
  if (has(patch, 'status')) out.status = patch.status;
  if (patch.repeat !== undefined) out.rrule = repeatToRrule(patch.repeat);
  return out;
}

/**
 * The save input for a page patch, or null when nothing in it travels
 * (attachments, order, the times and the parent flag never do).
 */
export function buildSaveInput(patch: RecordPatch): SaveItemInput | null {
  const input: SaveItemInput = {};
  const fields = buildItemPatch(patch);
  if (Object.keys(fields).length > 0) input.patch = fields;
  if (patch.tagIds !== undefined) input.tagIds = [...patch.tagIds];
  if (patch.peopleIds !== undefined) input.peopleIds = [...patch.peopleIds];
  if (has(patch, 'deletedAt')) input.deleted = patch.deletedAt !== null;
  return Object.keys(input).length > 0 ? input : null;
}

/** Projects that count as active once their folder is taken into account. */
export function activeProjectIds(projects: readonly Project[]): Set<string> {
  return new Set(projects.filter((p) => p.effectiveStatus === 'active').map((p) => p.id));
}

const tagColors: readonly TagColor[] = ['blue', 'purple', 'teal', 'orange', 'pink', 'green'];

/** The colour a new tag gets, given how many tags exist already. */
export function tagColorFor(existingTags: number): TagColor {
  return tagColors[existingTags % tagColors.length] ?? 'blue';
}
