// Generated from the command catalogue by tools/bindgen/generate.mjs; do not edit.
// Regenerate: build/tools/tolvik-call --catalogue | node tools/bindgen/generate.mjs > ui/shared/bindings.ts
import { invoke } from "./transport";

export interface Folder {
  id: string;
  name: string;
  status: ContainerStatus;
  statusChangedAt: string;
  /**
   * Folded shut in the sidebar. Remembered, so it is still folded next time.
   */
  collapsed: boolean;
  /**
   * Folders and folder-less projects share one axis in the sidebar, which is
   * why the id prefix has to be enough to tell them apart.
   */
  ord: number;
  createdAt: string;
  updatedAt: string;
}

/**
 * On the wire the variants are camelCase like every other exported enum;
 * in the database the stored words stay `Active` / `Archived` / `Trashed`
 * (see `as_str` / `parse`), which is what the table's CHECK constraint says.
 */
export type ContainerStatus =
  | "active"
  | "archived"
  | "trashed";

export interface Project {
  id: string;
  /**
   * `None` = sits at the top level rather than inside a folder.
   */
  folderId: string | null;
  name: string;
  /**
   * What this project itself was set to.
   */
  status: ContainerStatus;
  /**
   * What it counts as once its folder is taken into account: archiving a
   * folder archives what is inside it.
   *
   * Derived on read and never stored. Storing it would overwrite the fact
   * that a project was already archived on its own, and un-archiving the
   * folder would then drag it back into view with everything else.
   *
   * It is computed here rather than left to each caller because the callers
   * are not only the frontend. An agent handed a raw `status` would have to
   * join the folder table and apply the rule itself — which means putting a
   * business rule in a prompt, where it will eventually be got wrong.
   */
  effectiveStatus: ContainerStatus;
  statusChangedAt: string;
  ord: number;
  createdAt: string;
  updatedAt: string;
}

/**
 * The error a command hands the frontend.
 */
export interface AppError {
  code: ErrorCode;
  /**
   * For a person to read. Not for a program to parse — that is what `code`
   * is for.
   */
  message: string;
  /**
   * Whether the same request could succeed if sent again shortly, as the
   * backend judges it: a busy database yes, a missing record no.
   */
  retryable: boolean;
}

/**
 * What kind of thing went wrong, as a program should read it. Stable: the
 * frontend matches on these, so a variant is never renamed or removed once
 * shipped, only added.
 */
export type ErrorCode =
  /**
   * The thing asked for is not there.
   */
  | "notFound"
  /**
   * The request itself was wrong: an id of the wrong kind, a field the
   * record cannot carry, a time that does not parse.
   */
  | "invalidInput"
  /**
   * The database holds a value this build cannot read. Not a request
   * problem and not transient — something wrote behind the model's back.
   */
  | "dataCorrupted"
  /**
   * The database refused or failed: busy, locked, a constraint. Retryable
   * when it was busy or locked.
   */
  | "db"
  /**
   * A file could not be read, written or removed.
   */
  | "io"
  /**
   * Something the backend did not expect at all: a poisoned lock, a
   * platform call that failed. Never retryable from the frontend's side.
   */
  | "internal";

/**
 * A record: a thing to do, a note about something that happened, or an
 * appointment.
 */
export interface Item {
  id: string;
  /**
   * `None` means the inbox, which is a normal place for a record to live
   * rather than a mistake to be corrected.
   */
  projectId: string | null;
  kind: ItemKind;
  title: string;
  /**
   * Markdown, exactly as written. Stored and returned untouched — never
   * parsed and re-serialised, because three different readers want the same
   * string: the person, the search index, and the model.
   */
  body: string;
  tagIds: string[];
  peopleIds: string[];
  attachments: Attachment[];
  at: string | null;
  duration: number | null;
  /**
   * An RFC 5545 rule. Kept verbatim even when we only partly understand it —
   * see `rrule_warning`.
   */
  rrule: string | null;
  /**
   * Set when the rule was more than we could read and we fell back to
   * treating the record as a one-off. The frontend has to show this. What it
   * must never do is write the simplified rule back and erase what the
   * person set.
   */
  rruleWarning: string | null;
  reminder: Reminder | null;
  status: ItemStatus;
  starred: boolean;
  ord: number;
  createdAt: string;
  updatedAt: string;
  deletedAt: string | null;
  /**
   * True when this went to the bin because its project did. The bin lists
   * only rows where this is false, so deleting a project shows up as one
   * line rather than forty.
   */
  deletedWithParent: boolean;
}

/**
 * What a record is. The three share one table and one list, and differ in what
 * they can carry: a note records something that already happened, so it has
 * nothing to complete; an event is an appointment rather than something you
 * rank, so it cannot be starred.
 */
export type ItemKind =
  | "todo"
  | "note"
  | "event";

/**
 * A file kept with a record.
 *
 * The bytes are copied into the app's own directory rather than pointed at, so
 * "can I still open this next week?" does not depend on whether the person
 * moved the original. An image dragged out of a browser has no path at all.
 */
export interface Attachment {
  id: string;
  itemId: string;
  /**
   * The original filename, which is what the person recognises it by.
   */
  name: string;
  mime: string;
  size: number;
  /**
   * A `data:` URL for images, so the card can show a thumbnail directly.
   * `None` for everything else. Deliberately not a file path: the frontend
   * cannot render one.
   */
  previewUrl: string | null;
  addedAt: string;
}

/**
 * When to be nudged, stored as the rule rather than as a computed moment.
 *
 * The rule is what the person chose. "Two days before" stays true when the
 * date moves; the instant it worked out to does not. The instant is still
 * derived and stored on the row so scans can use an index, but it is
 * recomputed from this whenever either input changes.
 */
export type Reminder =
  /**
   * At the moment itself.
   */
  | { rule: "onDue" }
  /**
   * The editor offers 5 / 30 / 60; an hour is stored as 60 minutes rather
   * than as its own unit, so there is one number to compare.
   */
  | { rule: "minutesBefore"; minutes: number }
  | { rule: "daysBefore"; days: number };

/**
 * Where a record stands.
 *
 * The four values are not interchangeable across kinds, and the PRD is
 * specific about why. Something to do is either still owed or finished:
 * "完成、恢复为未完成". An appointment "不提供 todo/done" — you do not complete a
 * meeting, you either hold it or call it off. A note records what already
 * happened and has no state at all.
 *
 * So a finished meeting and a cancelled task are both nonsense, and the write
 * path refuses them rather than leaving them to be noticed later. Being
 * archived is not in here either: the PRD archives folders and projects, never
 * individual records.
 */
export type ItemStatus =
  /**
   * A todo still owed.
   */
  | "open"
  /**
   * A todo finished.
   */
  | "done"
  /**
   * An event that stands.
   */
  | "scheduled"
  /**
   * An event called off. It stays visible and searchable — a meeting that
   * was cancelled is still something that was in the diary.
   */
  | "cancelled";

export interface TodayRow {
  item: Item;
  band: TodayBand;
  /**
   * True when it is here because a repeating rule put it here, rather than
   * because of its own date.
   */
  fromRecurrence: boolean;
}

/**
 * Which band of the day a record falls into.
 *
 * `Overdue` and `Unscheduled` are heaps — there is no order the clock can put
 * them in. Only `Timed` is a sequence, and only its rows can be drawn against
 * an hour.
 */
export type TodayBand =
  /**
   * Its time has passed and it is still open.
   */
  | "overdue"
  /**
   * Today, at a stated hour.
   */
  | "timed"
  /**
   * Today, with no hour chosen.
   */
  | "unscheduled";

/**
 * One appearance of a record on the calendar.
 *
 * A repeating record produces several of these from a single row. They are
 * worked out on read and never stored: the cost is counted in rules, of which
 * there are a few dozen at most, not in occurrences.
 */
export interface Occurrence {
  item: Item;
  /**
   * When this particular appearance sits. For a non-repeating record this is
   * just the record's own `at`.
   */
  at: string;
  fromRecurrence: boolean;
}

/**
 * One field of one thing changing, once.
 *
 * A project's timeline is derived entirely from these, which is why every
 * write command has to produce them: a change with no row here did not happen
 * as far as the timeline is concerned.
 *
 * Reordering is the deliberate exception — dragging a ten-row list would
 * otherwise bury everything worth reading under ten "order changed" entries.
 */
export interface Change {
  id: string;
  targetKind: string;
  targetId: string;
  at: string;
  field: string;
  /**
   * Text, always, because these are only ever displayed. A date change reads
   * as "2026-08-01 → 2026-08-08". `None` means the field had no value, or
   * was cleared.
   *
   * The database columns are `from_value`/`to_value` — `from` is a SQL
   * keyword — and the names are put back here, at the boundary.
   */
  from: string | null;
  to: string | null;
}

export interface ObjectLink {
  id: string;
  fromKind: string;
  fromId: string;
  toKind: string;
  toId: string;
  kind: string;
  provenance: LinkProvenance;
  createdAt: string;
}

/**
 * Why two records are linked.
 */
export type LinkProvenance =
  /**
   * Worked out from the body text, which is the only way to make a link
   * today.
   */
  | "inferred"
  /**
   * Made by hand, without writing a mention. Nothing produces these yet; the
   * distinction exists now because once something does, the rows already in
   * the table have to be tellable apart from the new ones.
   */
  | "manual";

/**
 * Both directions of a record's links, each edge stored once.
 *
 * Storing an edge twice so both ends could read it directly would mean two
 * rows that can disagree, and eventually will.
 */
export interface ItemLinks {
  /**
   * Records this one mentions.
   */
  outgoing: ObjectLink[];
  /**
   * Records that mention this one.
   */
  incoming: ObjectLink[];
}

export interface Tag {
  id: string;
  name: string;
  color: TagColor;
}

/**
 * Tag colours are names, not CSS values: what "blue" looks like is the
 * frontend's decision and changes with the theme.
 */
export type TagColor =
  | "blue"
  | "purple"
  | "teal"
  | "orange"
  | "pink"
  | "green";

export interface Person {
  id: string;
  name: string;
}

/**
 * A person's sort and grouping choice for one particular project or folder.
 *
 * Kept here rather than in browser storage so that syncing it later is one
 * thing to write instead of two.
 */
export interface ViewPref {
  scope: string;
  sort: string;
  group: string;
}

/**
 * What a new record needs.
 *
 * Bundled into one argument rather than a row of parameters: a call with ten
 * positional arguments is one transposition away from filing a record under
 * the wrong project, and nothing would catch it.
 */
export interface NewItemInput {
  projectId?: string | null;
  kind: ItemKind;
  title: string;
  body?: string | null;
  at?: string | null;
  duration?: number | null;
  rrule?: string | null;
  reminder?: Reminder | null;
  /**
   * Where it lands. Absent means the end of the list.
   */
  ord?: number | null;
}

/**
 * One save as the frontend sends it. Every part is optional: what is left
 * out is left alone.
 */
export interface SaveItemInput {
  patch?: ItemPatchInput | null;
  tagIds?: string[] | null;
  peopleIds?: string[] | null;
  deleted?: boolean | null;
}

/**
 * The fields of a record that a save can change.
 *
 * Leave a key out to mean "don't touch it". Send it as `null` to clear it.
 * Both are meaningful, which is why the nullable fields are wrapped twice.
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

/**
 * Whether the gesture can currently be recognised.
 */
export type HotkeyStatus =
  /**
   * Watching the keyboard; double-tapping Control works.
   */
  | "Listening"
  /**
   * The Input Monitoring permission has not been granted.
   *
   * Input Monitoring, not Accessibility. They are different lists, and
   * pointing at the wrong one leaves the user having granted something that
   * changes nothing.
   */
  | "NeedsPermission"
  /**
   * No implementation for this platform.
   */
  | "Unsupported";

/**
 * A file about to ride as an attachment: a fresh region screenshot, a file
 * picked in the native dialog, or one dropped onto the capture panel.
 */
export interface AttachmentFile {
  /**
   * Where the file actually is. Whether an attachment survives at all comes
   * down to having this: it is what lets a click open the real file, and
   * what the chat backend reads the bytes from when the conversation is
   * sent to the model.
   */
  path: string;
  name: string;
  size: number;
  mime: string;
  /**
   * A data URL, used only for the thumbnail and inline preview. Empty for
   * anything that is not an image small enough to carry inline.
   */
  preview_url: string;
}

/**
 * What this copy of the app is running as, shown at the top of the diagnostics
 * page so a report can be matched to a build and a machine.
 */
export interface BetaClientInfo {
  appVersion: string;
  osVersion: string;
  /**
   * `aarch64` or `x86_64`, read from the running binary rather than guessed
   * from a browser user agent, which would describe the webview and not the Mac.
   */
  arch: string;
}

/**
 * How the diagnostics page reaches the remote test service.
 */
export interface BetaServiceSettings {
  /**
   * The test service's address, without a trailing slash.
   */
  baseUrl: string;
  /**
   * Sent as a bearer token where the service wants one; read from the
   * environment at run time and never built into the page.
   */
  accessToken: string | null;
  /**
   * How long one request may take before it is given up.
   */
  timeoutMs: number;
}

/**
 * A newer version the update server offers.
 */
export interface UpdateInfo {
  version: string;
  /**
   * The release notes, when the update server has any.
   */
  notes: string | null;
}

/**
 * The files of a drag and where the pointer is.
 */
export interface FileDrag {
  /**
   * Absolute paths.
   */
  paths: string[];
  position: DragPosition;
}

/**
 * Physical pixels from the top-left of the page; a page divides them by its
 * devicePixelRatio.
 */
export interface DragPosition {
  x: number;
  y: number;
}

/**
 * Where the pointer of a file drag is.
 */
export interface FileDragMove {
  position: DragPosition;
}

/**
 * One step of the update's download.
 */
export type DownloadEvent =
  | { event: "Started"; contentLength: number | null }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

/**
 * What the capture panel tells the main window.
 */
export type AgentTrace =
  | { kind: "proposal"; roundId: string; items: ProposalItem[] }
  | { kind: "decision"; roundId: string; decision: TraceDecision }
  | { kind: "filter"; intent: FilterIntent }
  | { kind: "locate"; query: string }
  | { kind: "acted"; opId: string; at: number; verb: string; entities: ActedEntity[]; fadeMs?: number }
  | { kind: "jump"; target: JumpTarget; focusId: string | null };

/**
 * One object a reply proposes.
 */
export interface ProposalItem {
  /**
   * "ghost-" and the item's position from 0.
   */
  key: string;
  kind: ProposalKind;
  title: string;
  /**
   * Always "来源：本轮对话".
   */
  meta: string;
  /**
   * For an event YYYY-MM-DDTHH:00:00 in local time, else null.
   */
  at: string | null;
}

export type ProposalKind =
  | "folder"
  | "project"
  | "task"
  | "note"
  | "event";

export type TraceDecision =
  | "confirm"
  | "cancel";

/**
 * A temporary view of a list that the capture conversation asks for. Every
 * key is optional; only what was found in the sentence is present.
 */
export interface FilterIntent {
  /**
   * Some of "task", "note", "event", in that order.
   */
  kinds?: FilterKind[];
  starred?: boolean;
  sort?: FilterSort;
  group?: FilterGroup;
  /**
   * Part of a person's name.
   */
  person?: string;
  /**
   * Part of a tag's name.
   */
  tag?: string;
}

export type FilterKind =
  | "task"
  | "note"
  | "event";

export type FilterSort =
  | "time";

export type FilterGroup =
  | "person"
  | "tag"
  | "kind"
  | "project";

export interface ActedEntity {
  id: string;
  title: string;
}

export interface JumpTarget {
  view: JumpView;
  /**
   * For a folder view, the folder's id.
   */
  projectId?: string;
  chips: JumpChip[];
}

export type JumpView =
  | "project"
  | "folder"
  | "inbox"
  | "calendar"
  | "today";

export interface JumpChip {
  id: string;
  label: string;
}

export interface AgentLabScenarioPayload {
  scenarioId: string;
  autoEnabled: boolean;
  controls: LabControls;
}

export interface LabControls {
  /**
   * Wait before every answer of the scripted agent.
   */
  delayMs: number;
  /**
   * Every request fails while set.
   */
  failNext: boolean;
  /**
   * Proposed receipts left alone this long are given up; 0 is off.
   */
  inboxTimeoutMs: number;
  /**
   * Pills of carried-out receipts disappear after this long; 0 is off.
   */
  pillDismissMs: number;
  /**
   * How long the main window keeps the marks of an operation.
   */
  highlightMs: number;
  /**
   * Entities a multi-entity receipt is fitted to; 0 is off.
   */
  previewCount: number;
  undoExpired: boolean;
  reducedMotion: boolean;
}

/** A wrapped answer: the value, or what the call was rejected with. */
export type Result<T, E> = { status: "ok"; data: T } | { status: "error"; error: E };

async function wrapped<T>(call: Promise<T>): Promise<Result<T, AppError | string>> {
  try {
    return { status: "ok", data: await call };
  } catch (e) {
    // A failure of the call machinery itself is not the command's answer.
    if (e instanceof Error) throw e;
    return { status: "error", error: e as AppError | string };
  }
}

/** Leaves out every key whose value is undefined: the core reads those as absent. */
function argsOf(entries: Record<string, unknown>): Record<string, unknown> {
  const args: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(entries)) if (value !== undefined) args[key] = value;
  return args;
}

export const commandClient = {
  async greet(name: string): Promise<string> {
    return invoke<string>("greet", argsOf({ name }), "reads");
  },
  /**
   * The sidebar. Each project carries `effective_status`, which already accounts
   * for its folder being archived.
   */
  async listSidebar(): Promise<Result<[Folder[], Project[]], AppError | string>> {
    return wrapped(invoke<[Folder[], Project[]]>("list_sidebar", {}, "reads"));
  },
  /**
   * The records in a project, or in the inbox when `project_id` is absent.
   */
  async listItems(projectId?: string | null): Promise<Result<Item[], AppError | string>> {
    return wrapped(invoke<Item[]>("list_items", argsOf({ projectId }), "reads"));
  },
  /**
   * Every record there is, whatever project it sits in.
   */
  async listAllItems(): Promise<Result<Item[], AppError | string>> {
    return wrapped(invoke<Item[]>("list_all_items", {}, "reads"));
  },
  async getItem(id: string): Promise<Result<Item, AppError | string>> {
    return wrapped(invoke<Item>("get_item", argsOf({ id }), "reads"));
  },
  /**
   * Today in three bands. `today` is a bare date from the frontend.
   */
  async listToday(today: string): Promise<Result<TodayRow[], AppError | string>> {
    return wrapped(invoke<TodayRow[]>("list_today", argsOf({ today }), "reads"));
  },
  /**
   * Everything on the calendar between two dates, with repeating records already
   * expanded into one entry per appearance.
   */
  async listCalendar(from: string, to: string): Promise<Result<Occurrence[], AppError | string>> {
    return wrapped(invoke<Occurrence[]>("list_calendar", argsOf({ from, to }), "reads"));
  },
  /**
   * What is in the bin — only things deleted on their own, so a binned project
   * is one line rather than everything that was inside it.
   */
  async listTrash(): Promise<Result<Item[], AppError | string>> {
    return wrapped(invoke<Item[]>("list_trash", {}, "reads"));
  },
  /**
   * Every change ever recorded, newest first.
   *
   * A record's own history is shown on whichever page that record is open on,
   * and that page does not always know which project the record belongs to —
   * which is why this is not only the per-project timeline below.
   */
  async listChanges(): Promise<Result<Change[], AppError | string>> {
    return wrapped(invoke<Change[]>("list_changes", {}, "reads"));
  },
  /**
   * A project's timeline.
   */
  async listTimeline(projectId: string): Promise<Result<Change[], AppError | string>> {
    return wrapped(invoke<Change[]>("list_timeline", argsOf({ projectId }), "reads"));
  },
  /**
   * Every link there is. A list draws a count on each row, and asking per record
   * would be one round trip per row.
   */
  async listLinks(): Promise<Result<ObjectLink[], AppError | string>> {
    return wrapped(invoke<ObjectLink[]>("list_links", {}, "reads"));
  },
  /**
   * Both directions of a record's links: what it mentions, and what mentions it.
   */
  async listItemLinks(itemId: string): Promise<Result<ItemLinks, AppError | string>> {
    return wrapped(invoke<ItemLinks>("list_item_links", argsOf({ itemId }), "reads"));
  },
  async listTags(): Promise<Result<Tag[], AppError | string>> {
    return wrapped(invoke<Tag[]>("list_tags", {}, "reads"));
  },
  async listPeople(): Promise<Result<Person[], AppError | string>> {
    return wrapped(invoke<Person[]>("list_people", {}, "reads"));
  },
  async getViewPref(scope: string): Promise<ViewPref | null> {
    return invoke<ViewPref | null>("get_view_pref", argsOf({ scope }), "reads");
  },
  /**
   * Add a record.
   *
   * `duration` is minutes and only means something when `at` names an hour; the
   * combination is checked rather than quietly corrected.
   */
  async createItem(item: NewItemInput, now: string): Promise<Result<string, AppError | string>> {
    return wrapped(invoke<string>("create_item", argsOf({ item, now }), "writes"));
  },
  /**
   * Save a record: fields, tags, people and bin state together, one commit.
   */
  async saveItem(id: string, saveInput: SaveItemInput, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("save_item", argsOf({ id, saveInput, now }), "writes"));
  },
  /**
   * Remove a record for good, and delete the bytes of anything attached to it.
   */
  async purgeItem(id: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("purge_item", argsOf({ id, now }), "writes"));
  },
  /**
   * Put records in a new order.
   *
   * Deliberately leaves no trace: dragging a ten-row list would otherwise put
   * ten "order changed" entries on the timeline and bury everything worth
   * reading.
   */
  async reorderItems(orderedIds: string[]): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("reorder_items", argsOf({ orderedIds }), "writes"));
  },
  async createProject(name: string, folderId: string | null | undefined, now: string): Promise<Result<string, AppError | string>> {
    return wrapped(invoke<string>("create_project", argsOf({ name, folderId, now }), "writes"));
  },
  async createFolder(name: string, now: string): Promise<Result<string, AppError | string>> {
    return wrapped(invoke<string>("create_folder", argsOf({ name, now }), "writes"));
  },
  async setProjectStatus(id: string, status: ContainerStatus, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("set_project_status", argsOf({ id, status, now }), "writes"));
  },
  /**
   * Archive, bin or reactivate a folder.
   *
   * What is inside is left untouched: whether a project counts as archived is
   * worked out on read from both statuses, so that a project archived on its own
   * is still archived after the folder comes back.
   */
  async setFolderStatus(id: string, status: ContainerStatus, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("set_folder_status", argsOf({ id, status, now }), "writes"));
  },
  async setFolderCollapsed(id: string, collapsed: boolean): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("set_folder_collapsed", argsOf({ id, collapsed }), "writes"));
  },
  /**
   * Put a project in the bin along with its records, which are marked as having
   * gone with it so the bin shows one line instead of forty.
   */
  async deleteProject(id: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("delete_project", argsOf({ id, now }), "writes"));
  },
  /**
   * Take a project out of the bin, bringing back exactly the records that went
   * in with it — not the ones deleted on their own beforehand.
   */
  async restoreProject(id: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("restore_project", argsOf({ id, now }), "writes"));
  },
  async reorderSidebar(orderedIds: string[]): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("reorder_sidebar", argsOf({ orderedIds }), "writes"));
  },
  async renameProject(id: string, name: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("rename_project", argsOf({ id, name, now }), "writes"));
  },
  async renameFolder(id: string, name: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("rename_folder", argsOf({ id, name, now }), "writes"));
  },
  /**
   * Move a project into a folder, or out to the top level when `folder_id` is
   * absent.
   */
  async moveProject(id: string, folderId: string | null | undefined, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("move_project", argsOf({ id, folderId, now }), "writes"));
  },
  /**
   * Remove a project for good, along with everything filed under it and the
   * bytes of anything attached.
   */
  async purgeProject(id: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("purge_project", argsOf({ id, now }), "writes"));
  },
  /**
   * Remove a folder for good. Its projects move to the top level rather than
   * going with it.
   */
  async purgeFolder(id: string, now: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("purge_folder", argsOf({ id, now }), "writes"));
  },
  async createTag(name: string, color: TagColor, now: string): Promise<Result<string, AppError | string>> {
    return wrapped(invoke<string>("create_tag", argsOf({ name, color, now }), "writes"));
  },
  /**
   * Rename a tag. Records carry the id, so this reaches all of them at once.
   */
  async renameTag(id: string, name: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("rename_tag", argsOf({ id, name }), "writes"));
  },
  /**
   * Remove a tag. Every record that carried it stays exactly where it is.
   */
  async deleteTag(id: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("delete_tag", argsOf({ id }), "writes"));
  },
  async createPerson(name: string, now: string): Promise<Result<string, AppError | string>> {
    return wrapped(invoke<string>("create_person", argsOf({ name, now }), "writes"));
  },
  /**
   * Rename a person, e.g. to correct a misspelling. Records point at the id, so
   * the correction reaches every one of them.
   */
  async renamePerson(id: string, name: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("rename_person", argsOf({ id, name }), "writes"));
  },
  /**
   * Remove a person. As with tags, only the association goes.
   */
  async deletePerson(id: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("delete_person", argsOf({ id }), "writes"));
  },
  /**
   * Remember how someone likes one project or folder sorted and grouped.
   */
  async setViewPref(scope: string, sort: string, group: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("set_view_pref", argsOf({ scope, sort, group }), "writes"));
  },
  /**
   * Copies a file the person dropped or picked into the app's own directory and
   * attaches it to a record.
   *
   * The bytes are copied before the row is written: an attachment that is
   * listed but cannot be opened is a worse outcome than one that never appeared.
   */
  async addAttachment(itemId: string, sourcePath: string, now: string): Promise<Result<string, AppError | string>> {
    return wrapped(invoke<string>("add_attachment", argsOf({ itemId, sourcePath, now }), "writes"));
  },
  /**
   * Removes an attachment and deletes its bytes. Nothing offers a removed
   * attachment back, so keeping them would only take space nobody can reclaim.
   */
  async removeAttachment(id: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("remove_attachment", argsOf({ id }), "writes"));
  },
  /**
   * Whether double-tapping Control currently works. The frontend uses this to
   * decide between explaining the gesture and asking for the permission.
   */
  async hotkeyStatus(): Promise<HotkeyStatus> {
    return invoke<HotkeyStatus>("hotkey_status", {}, "reads");
  },
  /**
   * Which application the user has to tick under Input Monitoring during
   * development. `None` means this build is its own `.app` and can be added
   * directly.
   */
  async hotkeyPermissionTarget(): Promise<string | null> {
    return invoke<string | null>("hotkey_permission_target", {}, "reads");
  },
  /**
   * Opens an attachment with whatever the system opens that kind of file with.
   *
   * Takes an id, never a path: a command taking a path would open any file on
   * the machine for anyone who could reach the page.
   */
  async openAttachment(id: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("open_attachment", argsOf({ id }), "reads"));
  },
  /**
   * Opens a conversation attachment with whatever the system would open it
   * with, from the capture panel.
   *
   * The path comes from the webview, and a path from the webview is not to be
   * trusted on its own — this is the same rule `add_attachment` reads by. It is
   * only opened if the app already knows the person meant this file: the
   * operating system reported it dropped onto the window recently, the person
   * chose it in the native file dialog, or the app made it itself (a region
   * screenshot in its own store). Anything else is
   * refused, because a panel that can be summoned by a keystroke must not
   * double as a way to launch arbitrary files.
   */
  async openCaptureAttachment(path: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("open_capture_attachment", argsOf({ path }), "reads"));
  },
  /**
   * Opens the system's own file dialog for the capture panel's ＋ button and
   * returns what the person chose, ready to ride as attachments.
   *
   * The dialog runs on this side on purpose: the chosen paths never pass
   * through the webview before the app trusts them, so choosing a file here
   * *is* the permission to read it — the same standing a drop onto the window
   * has. Each choice is remembered the way a drop is, which is what later
   * lets the attachment be opened by click.
   *
   * An empty list means the dialog was cancelled, which is not an error.
   */
  async pickCaptureAttachments(): Promise<Result<AttachmentFile[], AppError | string>> {
    return wrapped(invoke<AttachmentFile[]>("pick_capture_attachments", {}, "reads"));
  },
  /**
   * Reads the frontmost application's selected text again, on the page's
   * request — the person went back to their document, selected more, and
   * returned to the panel. The result arrives as another `SELECTION_TEXT_EVENT`
   * rather than a return value, so both roads into a selection look the same
   * to the page.
   */
  async grabSelection(): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("grab_selection", {}, "reads"));
  },
  /**
   * Asks for the permission the gesture needs, and opens the settings pane if
   * the system declines to show its dialog.
   *
   * Only called when the user asks for it. macOS shows the dialog once per app,
   * so raising it at startup — before anyone has tried the feature — usually
   * gets it dismissed, and it can never be raised again.
   *
   * There is no better moment to ask, either: without the permission we receive
   * no keyboard events at all, so waiting for the user to double-tap Control
   * and prompting then is impossible. That press is invisible to us.
   */
  async requestHotkeyPermission(): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("request_hotkey_permission", {}, "reads"));
  },
  /**
   * Brings the panel up on the display the pointer is on.
   *
   * The panel is built at startup, so this only makes it visible. Everything
   * that moves a window goes through the main thread, because the gesture
   * arrives on a background one.
   */
  async showCaptureWindow(): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("show_capture_window", {}, "reads"));
  },
  /**
   * Puts the panel away. Focus returns to whatever the person was in.
   */
  async hideCaptureWindow(): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("hide_capture_window", {}, "reads"));
  },
  /**
   * Brings the main window forward: back from the Dock if it was minimised,
   * back on screen if it was closed, and in front with focus either way.
   *
   * The capsule is its own window, but almost everything it agrees to happens
   * in the other one — a proposal appearing where it would land, a jump to the
   * record an answer named. Landing behind a minimised window looks exactly
   * like nothing having happened, so the window is fetched first and the
   * message sent after.
   */
  async focusMainWindow(): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("focus_main_window", {}, "reads"));
  },
  /**
   * Resizes the panel to its content, which the frontend measures and reports.
   */
  async resizeCaptureWindow(width: number, height: number): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("resize_capture_window", argsOf({ width, height }), "reads"));
  },
  /**
   * Runs the system's region screenshot and returns what it produced.
   *
   * `None` means the user pressed Escape, which is not an error.
   *
   * It is async because the call sits there until the selection is finished. A
   * synchronous command would hold the main thread for as long as the user
   * takes to drag, freezing the interface underneath the crosshair.
   */
  async captureRegion(nowMillis: number): Promise<Result<AttachmentFile | null, AppError | string>> {
    return wrapped(invoke<AttachmentFile | null>("capture_region", argsOf({ nowMillis }), "reads"));
  },
  /**
   * The build and the machine, for the top of the diagnostics page. None of this
   * leaves the Mac by itself; it is shown on screen and attached to events.
   */
  async betaClientInfo(): Promise<BetaClientInfo> {
    return invoke<BetaClientInfo>("beta_client_info", {}, "reads");
  },
  /**
   * Where the diagnostics page reaches the test service, with the access token
   * from this run's environment; the page bundle itself holds neither.
   */
  async betaServiceSettings(): Promise<BetaServiceSettings> {
    return invoke<BetaServiceSettings>("beta_service_settings", {}, "reads");
  },
  /**
   * Asks the update server for a version newer than this one. `None` means
   * there is none; an offered version that is not newer is refused.
   */
  async checkUpdate(): Promise<Result<UpdateInfo | null, AppError | string>> {
    return wrapped(invoke<UpdateInfo | null>("check_update", {}, "reads"));
  },
  /**
   * Downloads the update the last check found, with progress as
   * `tolvik://update-download` events, and puts it in place of the running
   * program once its signature verifies. The running program is untouched
   * when anything fails; the restart is the shell's.
   */
  async downloadAndInstallUpdate(version: string): Promise<Result<null, AppError | string>> {
    return wrapped(invoke<null>("download_and_install_update", argsOf({ version }), "reads"));
  },
};

/**
 * The capture panel was brought up.
 *
 * Sent by the core.
 */
export const captureShownEvent = "tolvik://capture-shown";

/**
 * The text selected in the frontmost application.
 *
 * Sent by the core.
 */
export const selectionTextEvent = "tolvik://selection-text";

/**
 * Dictation was toggled.
 *
 * Sent by the core.
 */
export const voiceToggleEvent = "tolvik://voice-toggle";

/**
 * Files dropped on the capture panel, as the core offers them.
 *
 * Sent by the core.
 */
export const captureFilesEvent = "tolvik://capture-files";

/**
 * The global gesture's state, each time it is found.
 *
 * Sent by the core.
 */
export const hotkeyStatusEvent = "tolvik://hotkey-status";

/**
 * A file drag came over the window.
 *
 * Sent by the core.
 */
export const dragEnterEvent = "tolvik://drag-enter";

/**
 * The pointer of a file drag moved over the window.
 *
 * Sent by the core.
 */
export const dragOverEvent = "tolvik://drag-over";

/**
 * Files were dropped on the window.
 *
 * Sent by the core.
 */
export const dragDropEvent = "tolvik://drag-drop";

/**
 * The file drag left the window.
 *
 * Sent by the core.
 */
export const dragLeaveEvent = "tolvik://drag-leave";

/**
 * How far the update's download has come, to the main window.
 *
 * Sent by the core.
 */
export const updateDownloadEvent = "tolvik://update-download";

/**
 * What the capture panel tells the main window; the capture page sends it
 * and the main window's agent bridge acts on it.
 *
 * Sent by a page to every window.
 */
export const agentTraceEvent = "tolvik://agent-trace";

/**
 * The scenario the agent lab picked, for the capture panel to play with the
 * lab's controls.
 *
 * Sent by a page to every window.
 */
export const agentLabScenarioEvent = "tolvik://agent-lab-scenario";

/**
 * The application is about to end: commit what a blur would commit, wait
 * for those writes to be answered, then send `tolvik://quit-ready`.
 *
 * Sent by the core.
 */
export const quitRequestedEvent = "tolvik://quit-requested";

/**
 * Nothing the page holds is left uncommitted. A page sends it once when it
 * starts, so the shell knows to wait for it, and again after each
 * `tolvik://quit-requested`.
 *
 * Sent by a page to every window.
 */
export const quitReadyEvent = "tolvik://quit-ready";

/** The payload of each event, by the event's name. */
export interface EventPayloads {
  "tolvik://capture-shown": null;
  "tolvik://selection-text": string;
  "tolvik://voice-toggle": null;
  "tolvik://capture-files": AttachmentFile[];
  "tolvik://hotkey-status": HotkeyStatus;
  "tolvik://drag-enter": FileDrag;
  "tolvik://drag-over": FileDragMove;
  "tolvik://drag-drop": FileDrag;
  "tolvik://drag-leave": null;
  "tolvik://update-download": DownloadEvent;
  "tolvik://agent-trace": AgentTrace;
  "tolvik://agent-lab-scenario": AgentLabScenarioPayload;
  "tolvik://quit-requested": null;
  "tolvik://quit-ready": null;
}

/** The name of an event the core and the pages exchange. */
export type EventName = keyof EventPayloads;
