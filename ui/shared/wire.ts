// The core's JSON forms that page code reads and writes, written by hand
// until the client generated from the command catalogue replaces this file.
// Every object the core sends carries all of its keys; an absent value is
// `null`. Times are local wall-clock texts without a zone.

export type ItemKind = 'todo' | 'note' | 'event';

export type ItemStatus = 'open' | 'done' | 'scheduled' | 'cancelled';

export type ContainerStatus = 'active' | 'archived' | 'trashed';

export type TagColor = 'blue' | 'purple' | 'teal' | 'orange' | 'pink' | 'green';

export type Reminder =
  | { rule: 'onDue' }
  | { rule: 'minutesBefore'; minutes: number }
  | { rule: 'daysBefore'; days: number };

export interface Attachment {
  id: string;
  itemId: string;
  name: string;
  mime: string;
  size: number;
  /** A `data:` URL for images, null for everything else. */
  previewUrl: string | null;
  addedAt: string;
}

export interface Item {
  id: string;
  /** null = the record lives in the inbox. */
  projectId: string | null;
  kind: ItemKind;
  title: string;
  body: string;
  tagIds: string[];
  peopleIds: string[];
  attachments: Attachment[];
  /** A bare date YYYY-MM-DD or a minute time YYYY-MM-DDTHH:MM. */
  at: string | null;
  /** Minutes. */
  duration: number | null;
  rrule: string | null;
  rruleWarning: string | null;
  reminder: Reminder | null;
  status: ItemStatus;
  starred: boolean;
  ord: number;
  createdAt: string;
  updatedAt: string;
  deletedAt: string | null;
  deletedWithParent: boolean;
}

export interface Project {
  id: string;
  folderId: string | null;
  name: string;
  status: ContainerStatus;
  effectiveStatus: ContainerStatus;
  statusChangedAt: string;
  ord: number;
  createdAt: string;
  updatedAt: string;
}

/**
 * The fields a save can change. A key left out keeps the stored value; for
 * projectId, at, duration, rrule and reminder `null` clears it, for the
 * others `null` keeps it too.
 */
export interface ItemPatchInput {
  projectId?: string | null;
  title?: string | null;
  body?: string | null;
  at?: string | null;
  duration?: number | null;
  rrule?: string | null;
  reminder?: Reminder | null;
  status?: ItemStatus | null;
  starred?: boolean | null;
}

/** One save. Every part is optional: what is left out is left alone. */
export interface SaveItemInput {
  patch?: ItemPatchInput | null;
  tagIds?: string[] | null;
  peopleIds?: string[] | null;
  deleted?: boolean | null;
}
