// The main window's one copy of the person's records and the places they
// live in. Every view reads from here; every list is loaded whole through a
// command and replaced whole, except that a record written on its own may be
// read back on its own (`readBackRecord`).
//
// When a list is fresh. A read may be answered by a read that began earlier
// only when nothing was written since that read began: the earlier read may
// have missed the write. Three places answer early, each by that one rule:
// - The core's read-ahead (src/app/read_ahead.cpp): the application starts
//   `list_all_items` as soon as the core is open and gives its answer to the
//   main window's first such call, unless the database's write mark
//   (`Connection::write_mark`) moved between the read's start and the call;
//   then the call is read anew. The mark sees every write, from any window.
// - The page's early read (recordsAhead.ts): start.ts sends that call before
//   the app's code has loaded, and the first records load takes its answer
//   only while the page's write count is what it was when the read went out.
// - The load gates below: a load asked for while the same list loads shares
//   the running load only while the write count has not moved since it
//   began; otherwise it waits for it and runs again. The first page to open
//   skips a list read since the last write; later pages read every list
//   anew, as another window may have written meanwhile.
// The write count (`writeCount`, transport.ts) moves for each call of a
// command that writes, once when it is sent and once when it settles. Which
// commands write is said once, in the command table (`writes`,
// src/commands/table.cpp); the catalogue carries it into the generated
// client (bindings.ts), which hands it to the transport with every call; the
// dispatch tests run every command over a seeded library and fail when the
// database's write mark moves for a command not marked, or stays for one
// marked.

import {
  configureStore,
  createAction,
  createAsyncThunk,
  createSlice,
  original,
  type ActionReducerMapBuilder,
  type Draft,
  type PayloadAction,
  type ThunkDispatch,
  type UnknownAction,
} from '@reduxjs/toolkit';
import type { Item, LinkProvenance } from '../../shared/bindings';
import { AppCallError, commandClient, unwrapResult } from '../../shared/client';
import { writeCount } from '../../shared/transport';
import { agentTraceSlice } from './agentTrace';
import { binSlice } from './binSlice';
import { nextTask } from './nextTask';
import { freezeWithPlainCopy } from './plainCopies';
import { readAllRecords } from './recordsAhead';
import { recordsOfRead, withPageChanges, type HeldRecords } from './recordsOfRead';
import { keepUnchanged, sameValue } from './sameValues';
import {
  splitItemsByKind,
  type EventRecord,
  type NoteRecord,
  type RecordKind,
  type RecordPatch,
  type TaskRecord,
} from './records';

export type LoadState = 'idle' | 'loading' | 'ready' | 'failed';

/** A link as the page keeps it. */
export interface LinkRecord {
  id: string;
  fromId: string;
  toId: string;
  provenance: LinkProvenance;
  createdAt: string;
}

export interface ListState<T> {
  items: T[];
  load: LoadState;
  error: string | null;
}

export interface TaskState {
  all: TaskRecord[];
  status: LoadState;
  error: string | null;
}

// A load asked for while the same list is loading shares that load when no
// write was sent or answered since it began (the sidebar and its tree both
// ask at start); otherwise the running load may have missed the write, so the
// request waits for it to end and then runs, and what the write changed is
// read back. Requests that pile up meanwhile share the one load that follows.
interface LoadGate {
  running: { promise: Promise<void>; writes: number } | null;
  queued: { promise: Promise<void>; resolve: () => void } | null;
  /** The write count at which the last load that succeeded began. */
  readAt: number | null;
}

export interface PageExtra {
  gates: Map<string, LoadGate>;
  /** Whether a page has opened in this window yet. */
  pageOpened: boolean;
}

type AnyDispatch = ThunkDispatch<unknown, PageExtra, UnknownAction>;
type LoadThunk = (dispatch: AnyDispatch, getState: () => unknown, extra: PageExtra) => Promise<void>;

function queuedLoad(key: string, start: () => ReturnType<LoadThunkOf<unknown>>): LoadThunk {
  return (dispatch, _getState, { gates }) => {
    let gate = gates.get(key);
    if (!gate) gates.set(key, (gate = { running: null, queued: null, readAt: null }));
    const g = gate;
    const runOnce = (): Promise<void> => {
      const writes = writeCount();
      const promise = (async () => {
        const done = await dispatch(start());
        g.readAt = done.meta.requestStatus === 'fulfilled' ? writes : null;
        const next = g.queued;
        g.queued = null;
        if (next) void runOnce().then(next.resolve);
        else g.running = null;
      })();
      // The load above cannot end before this line: it awaits first.
      g.running = { promise, writes };
      return promise;
    };
    if (!g.running) return runOnce();
    if (!g.queued && g.running.writes === writeCount()) return g.running.promise;
    if (!g.queued) {
      let resolve = () => {};
      const promise = new Promise<void>((r) => (resolve = r));
      g.queued = { promise, resolve };
    }
    return g.queued.promise;
  };
}

function freezeDeep(value: unknown): void {
  if (typeof value !== 'object' || value === null || Object.isFrozen(value)) return;
  Object.freeze(value);
  if (Array.isArray(value)) for (const element of value) freezeDeep(element);
  else for (const key in value) freezeDeep((value as Record<string, unknown>)[key]);
}

/** The list frozen all through, as the store keeps every value; what is frozen already costs little. */
function freezeList<T>(list: T[]): T[] {
  if (!Object.isFrozen(list)) {
    for (const element of list) freezeDeep(element);
    Object.freeze(list);
  }
  return list;
}

/**
 * A read's records are frozen as they are made, and those kept were before:
 * only the list is left, and it keeps a plain copy for the passes over it.
 */
const freezeRecordList = freezeWithPlainCopy;

/**
 * `before` with `change` made to a copy of it, frozen here. A case reducer
 * returns it rather than changing its draft, so that Immer has nothing left
 * to freeze: given a changed draft it asks whether each list in it is frozen,
 * which WebKit's engine answers element by element.
 */
function frozenCopy<S extends object>(before: S, change: (state: Draft<S>) => void): S {
  const state = { ...before };
  change(state as Draft<S>);
  return Object.freeze(state);
}

function addLoadCases<S extends { error: string | null }, P, T>(
  builder: ActionReducerMapBuilder<S>,
  thunk: LoadThunkOf<P>,
  pick: (payload: P) => T[],
  failureText: string,
  setState: (state: Draft<S>, load: LoadState) => void,
  setList: (state: Draft<S>, list: T[]) => void,
  getList: (state: S) => readonly T[],
  freeze: (list: T[]) => T[] = freezeList,
): void {
  builder
    .addCase(thunk.pending, (state) => {
      setState(state, 'loading');
    })
    .addCase(thunk.fulfilled, (state, action) => {
      // The records that did not change keep their identity, and so does the list when none did.
      const before = original(state) as S;
      const list = keepUnchanged(getList(before), pick(action.payload as P));
      return frozenCopy(before, (s) => {
        if (list !== getList(before)) setList(s, freeze(list));
        setState(s, 'ready');
        s.error = null;
      });
    })
    .addCase(thunk.rejected, (state, action) => {
      // The previous list stays.
      setState(state, 'failed');
      state.error = action.error.message || failureText;
    });
}

type SplitRecords = ReturnType<typeof splitItemsByKind>;

/**
 * One record as a read of every record would have found it: in `records`
 * under its kind, or nowhere when that read would not list it (gone, or in
 * the bin).
 */
const recordReadBack = createAction<{ id: string; records: SplitRecords }>('records/readBack');

/**
 * `list` with the record `id` made `next` (left out when undefined), where a
 * read of every record would put it: in its place when its order is the
 * same, else after the records of lower or equal order. Null when the list
 * already holds exactly that; the other records are never copied.
 */
function withRecordPlaced<T extends { id: string; ord: number }>(list: readonly T[], id: string, next: T | undefined): T[] | null {
  const at = list.findIndex((r) => r.id === id);
  const before = at >= 0 ? list[at] : undefined;
  if (next === undefined ? before === undefined : before !== undefined && sameValue(before, next)) return null;
  const rest = list.slice();
  if (at >= 0) rest.splice(at, 1);
  if (next !== undefined) {
    let to = before?.ord === next.ord ? at : rest.findIndex((r) => r.ord > next.ord);
    if (to < 0) to = rest.length;
    rest.splice(to, 0, next);
  }
  return rest;
}

function addReadBackCase<S extends object, T extends { id: string; ord: number }>(
  builder: ActionReducerMapBuilder<S>,
  pick: (records: SplitRecords) => T[],
  setList: (state: Draft<S>, list: T[]) => void,
  getList: (state: S) => readonly T[],
): void {
  builder.addCase(recordReadBack, (state, action) => {
    const before = original(state) as S;
    const list = withRecordPlaced(getList(before), action.payload.id, pick(action.payload.records)[0]);
    if (list) return frozenCopy(before, (s) => setList(s, freezeRecordList(list)));
  });
}

const loadThunk = <P>(type: string, fetch: () => Promise<P>) => createAsyncThunk<P, void>(type, fetch);
type LoadThunkOf<P> = ReturnType<typeof loadThunk<P>>;

// One read of every record fills the task, note and event lists together,
// and one read of the sidebar the folder and project lists.
const fetchRecords = createAsyncThunk('records/load', async (_: void, { getState }) => {
  const held = (): HeldRecords => {
    const state = getState() as { task: TaskState; note: ListState<NoteRecord>; event: ListState<EventRecord> };
    return { tasks: state.task.all, notes: state.note.items, events: state.event.items };
  };
  const atStart = held();
  const writes = writeCount();
  const items = await unwrapResult(readAllRecords());
  // A large library's answer is parsed in a task of its own; its records are
  // made in pieces after it, keeping those the page holds already, and stored
  // in one more.
  await nextTask();
  const records = await recordsOfRead(items, held());
  await nextTask();
  // The page takes input while the read is under way: a record it changed
  // meanwhile keeps the page's copy, which the read may not have seen.
  return writeCount() === writes ? records : withPageChanges(records, atStart, held());
});

const fetchSidebar = loadThunk('sidebar/load', async () => {
  const [folders, projects] = await unwrapResult(commandClient.listSidebar());
  return { folders, projects };
});
const fetchChangeLog = loadThunk('changeLog/load', () => unwrapResult(commandClient.listChanges()));
const fetchLinks = loadThunk('link/load', async () =>
  (await unwrapResult(commandClient.listLinks())).map(
    ({ id, fromId, toId, provenance, createdAt }): LinkRecord => ({ id, fromId, toId, provenance, createdAt }),
  ),
);
const fetchPeople = loadThunk('person/load', () => unwrapResult(commandClient.listPeople()));
const fetchTags = loadThunk('tag/load', () => unwrapResult(commandClient.listTags()));

const whole = <T>(list: T[]) => list;

const idle = () => ({ load: 'idle' as LoadState, error: null as string | null });

// Finds the record in the list's original, so that a patch drafts only the
// record it changes, not every record it passes on the way.
function mergeInto<T extends { id: string }>(list: T[], id: string, patch: RecordPatch): void {
  const base = original<readonly { id: string }[]>(list) ?? list;
  const index = base.findIndex((r) => r.id === id);
  if (index >= 0) Object.assign(list[index]!, patch);
}

const taskSlice = createSlice({
  name: 'task',
  initialState: { all: [], status: 'idle', error: null } as TaskState,
  reducers: {
    taskPatched(state, action: PayloadAction<{ taskId: string; patch: RecordPatch }>) {
      mergeInto(state.all, action.payload.taskId, action.payload.patch);
    },
  },
  extraReducers: (builder) => {
    addLoadCases(
      builder,
      fetchRecords,
      (records) => records.tasks,
      '任务没读出来。',
      (s, load) => (s.status = load),
      (s, list) => (s.all = list),
      (s) => s.all,
      freezeRecordList,
    );
    addReadBackCase(builder, (records) => records.tasks, (s, list) => (s.all = list), (s) => s.all);
  },
});

const noteSlice = createSlice({
  name: 'note',
  initialState: { items: [], ...idle() } as ListState<NoteRecord>,
  reducers: {
    notePatched(state, action: PayloadAction<{ noteId: string; patch: RecordPatch }>) {
      mergeInto(state.items, action.payload.noteId, action.payload.patch);
    },
  },
  extraReducers: (builder) => {
    addLoadCases(
      builder,
      fetchRecords,
      (records) => records.notes,
      '笔记没读出来。',
      (s, load) => (s.load = load),
      (s, list) => (s.items = list),
      (s) => s.items,
      freezeRecordList,
    );
    addReadBackCase(builder, (records) => records.notes, (s, list) => (s.items = list), (s) => s.items);
  },
});

const eventSlice = createSlice({
  name: 'event',
  initialState: { items: [], ...idle() } as ListState<EventRecord>,
  reducers: {
    eventPatched(state, action: PayloadAction<{ eventId: string; patch: RecordPatch }>) {
      mergeInto(state.items, action.payload.eventId, action.payload.patch);
    },
  },
  extraReducers: (builder) => {
    addLoadCases(
      builder,
      fetchRecords,
      (records) => records.events,
      '日程没读出来。',
      (s, load) => (s.load = load),
      (s, list) => (s.items = list),
      (s) => s.items,
      freezeRecordList,
    );
    addReadBackCase(builder, (records) => records.events, (s, list) => (s.items = list), (s) => s.items);
  },
});

function listSlice<P, T>(name: string, thunk: LoadThunkOf<P>, pick: (payload: P) => T[], failureText: string) {
  return createSlice({
    name,
    initialState: { items: [], ...idle() } as ListState<T>,
    reducers: {},
    extraReducers: (builder) =>
      addLoadCases(
        builder,
        thunk,
        pick,
        failureText,
        (s, load) => (s.load = load),
        (s, list) => (s.items = list as Draft<T>[]),
        (s) => s.items,
      ),
  });
}

const folderSlice = listSlice('folder', fetchSidebar, (sidebar) => sidebar.folders, '文件夹没读出来。');
const projectSlice = listSlice('project', fetchSidebar, (sidebar) => sidebar.projects, '项目没读出来。');
const changeLogSlice = listSlice('changeLog', fetchChangeLog, whole, '变更记录没读出来。');
const linkSlice = listSlice('link', fetchLinks, whole, '关联没读出来。');
const personSlice = listSlice('person', fetchPeople, whole, '联系人没读出来。');
const tagSlice = listSlice('tag', fetchTags, whole, '标签没读出来。');

export const { taskPatched } = taskSlice.actions;
export const { notePatched } = noteSlice.actions;
export const { eventPatched } = eventSlice.actions;

// The lists filled by one read share its gate: asking for any of them asks for the read.
const gateOf = {
  task: 'records',
  note: 'records',
  event: 'records',
  folder: 'sidebar',
  project: 'sidebar',
  changeLog: 'changeLog',
  link: 'link',
  person: 'person',
  tag: 'tag',
} as const;

export const loadTasks = () => queuedLoad(gateOf.task, fetchRecords);
export const loadNotes = () => queuedLoad(gateOf.note, fetchRecords);
export const loadEvents = () => queuedLoad(gateOf.event, fetchRecords);
export const loadFolders = () => queuedLoad(gateOf.folder, fetchSidebar);
export const loadProjects = () => queuedLoad(gateOf.project, fetchSidebar);
export const loadChangeLog = () => queuedLoad(gateOf.changeLog, fetchChangeLog);
export const loadLinks = () => queuedLoad(gateOf.link, fetchLinks);
export const loadPeople = () => queuedLoad(gateOf.person, fetchPeople);
export const loadTags = () => queuedLoad(gateOf.tag, fetchTags);

export function makePageStore() {
  return configureStore({
    reducer: {
      task: taskSlice.reducer,
      note: noteSlice.reducer,
      event: eventSlice.reducer,
      folder: folderSlice.reducer,
      project: projectSlice.reducer,
      changeLog: changeLogSlice.reducer,
      link: linkSlice.reducer,
      person: personSlice.reducer,
      tag: tagSlice.reducer,
      agentTrace: agentTraceSlice.reducer,
      bin: binSlice.reducer,
    },
    middleware: (getDefault) =>
      getDefault({ thunk: { extraArgument: { gates: new Map<string, LoadGate>(), pageOpened: false } satisfies PageExtra } }),
  });
}

export type PageStore = ReturnType<typeof makePageStore>;
export type PageState = ReturnType<PageStore['getState']>;
export type PageDispatch = PageStore['dispatch'];

const loaders = {
  task: loadTasks,
  note: loadNotes,
  event: loadEvents,
  folder: loadFolders,
  project: loadProjects,
  changeLog: loadChangeLog,
  link: loadLinks,
  person: loadPeople,
  tag: loadTags,
};

export type SliceName = keyof typeof loaders;

/** Where the named list's load stands. */
export function sliceLoadState(state: PageState, name: SliceName): LoadState {
  return name === 'task' ? state.task.status : state[name].load;
}

// A load that has answered or is still under way, begun after the last
// write. A load that has just answered counts by what it began with: the
// page may render between its answer landing and the load ending.
function readSinceLastWrite(gate: LoadGate | undefined): boolean {
  if (!gate) return false;
  const writes = writeCount();
  return gate.readAt === writes || (gate.running?.writes === writes && !gate.queued);
}

/**
 * Which of its lists a page that opens reads now and which right after its
 * first frame. The first page of the window opens while the sidebar reads the
 * same lists: a list read with no write since is not read again, one being
 * read is shared. Any later page reads every list anew, since another window
 * may have written meanwhile: at once when it holds nothing of the list yet,
 * else after its first frame, so that it shows what it holds straight away.
 */
export const planPageLoads =
  (names: readonly SliceName[]) =>
  (_dispatch: unknown, getState: () => PageState, extra: PageExtra): { now: SliceName[]; afterFrame: SliceName[] } => {
    const first = !extra.pageOpened;
    extra.pageOpened = true;
    const plan = { now: [] as SliceName[], afterFrame: [] as SliceName[] };
    for (const name of names) {
      if (first && readSinceLastWrite(extra.gates.get(gateOf[name]))) continue;
      (sliceLoadState(getState(), name) === 'ready' ? plan.afterFrame : plan.now).push(name);
    }
    return plan;
  };

/** Loads the named lists together and waits for all of them. */
export async function loadSlices(names: readonly SliceName[], store: PageStore): Promise<void> {
  // Lists filled by the same read ask for it once.
  const oncePerRead = new Map(names.map((name) => [gateOf[name], name]));
  await Promise.all([...oncePerRead.values()].map((name) => store.dispatch(loaders[name]())));
}

async function readRecord(id: string): Promise<Item | null> {
  try {
    return await unwrapResult(commandClient.getItem(id));
  } catch (error) {
    if (error instanceof AppCallError && error.code === 'notFound') return null;
    throw error;
  }
}

/**
 * Reads one record back after a write that changed only that record (its
 * body, its attached files), in place of a read of every record, and puts
 * it into its list as that read would: the other records and their order
 * stay as they are. The read obeys the rule of the full reads: a full read
 * under way that began before the latest write may land after this one
 * without that write, so this one waits for it first; and an answer that
 * crossed a write is read again rather than kept. When the record cannot be
 * read, every record is.
 */
export const readBackRecord =
  (id: string) =>
  async (dispatch: AnyDispatch, _getState: unknown, { gates }: PageExtra): Promise<void> => {
    for (;;) {
      const running = gates.get(gateOf.task)?.running;
      if (running && running.writes !== writeCount()) {
        await running.promise;
        continue;
      }
      const writes = writeCount();
      let found: Item | null;
      try {
        found = await readRecord(id);
      } catch {
        await dispatch(loadTasks());
        return;
      }
      if (writeCount() !== writes) continue;
      dispatch(recordReadBack({ id, records: splitItemsByKind(found && found.deletedAt === null ? [found] : []) }));
      return;
    }
  };

// Which lists a write reads back afterwards. Writes that are not named here
// patch their list first and read nothing back.
export const reloadsAfter = {
  /** A body edit, besides its record (`readBackRecord`): the links its mentions make. */
  bodyEdit: ['link'],
  /** A kind change, a manual reorder of a list. */
  records: ['task', 'note', 'event'],
  /** A folder or project created, renamed, archived, moved, reordered, collapsed or discarded. */
  sidebar: ['folder', 'project'],
  /** A folder or project binned, restored or purged. */
  sidebarAndRecords: ['folder', 'project', 'task', 'note', 'event'],
  person: ['person'],
  tag: ['tag'],
} as const satisfies Record<string, readonly SliceName[]>;

/** The one list of a record kind: after a purge, a restore of a record no longer held, a quick create. */
export function reloadKind(kind: RecordKind, store: PageStore): Promise<void> {
  return loadSlices([kind], store);
}

export function recordList(state: PageState, kind: RecordKind): readonly { id: string }[] {
  switch (kind) {
    case 'task':
      return state.task.all;
    case 'note':
      return state.note.items;
    case 'event':
      return state.event.items;
  }
}
