import { afterEach, describe, expect, it } from 'vitest';
import { fakeTransport } from '../tests/fakeTransport';
import { AppCallError, commandClient, unwrapResult, type AppError } from './client';
import { setTransport, writeCount } from './transport';

afterEach(() => setTransport(null));

const snake = (camel: string) => camel.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);

// Every method with its parameters in order; each parameter is also its key.
const methods: [string, string[]][] = [
  ['greet', ['name']],
  ['listSidebar', []],
  ['listItems', ['projectId']],
  ['listAllItems', []],
  ['getItem', ['id']],
  ['listToday', ['today']],
  ['listCalendar', ['from', 'to']],
  ['listTrash', []],
  ['listChanges', []],
  ['listTimeline', ['projectId']],
  ['listLinks', []],
  ['listItemLinks', ['itemId']],
  ['listTags', []],
  ['listPeople', []],
  ['getViewPref', ['scope']],
  ['createItem', ['item', 'now']],
  ['saveItem', ['id', 'saveInput', 'now']],
  ['purgeItem', ['id', 'now']],
  ['reorderItems', ['orderedIds']],
  ['createProject', ['name', 'folderId', 'now']],
  ['createFolder', ['name', 'now']],
  ['setProjectStatus', ['id', 'status', 'now']],
  ['setFolderStatus', ['id', 'status', 'now']],
  ['setFolderCollapsed', ['id', 'collapsed']],
  ['deleteProject', ['id', 'now']],
  ['restoreProject', ['id', 'now']],
  ['reorderSidebar', ['orderedIds']],
  ['renameProject', ['id', 'name', 'now']],
  ['renameFolder', ['id', 'name', 'now']],
  ['moveProject', ['id', 'folderId', 'now']],
  ['purgeProject', ['id', 'now']],
  ['purgeFolder', ['id', 'now']],
  ['createTag', ['name', 'color', 'now']],
  ['renameTag', ['id', 'name']],
  ['deleteTag', ['id']],
  ['createPerson', ['name', 'now']],
  ['renamePerson', ['id', 'name']],
  ['deletePerson', ['id']],
  ['setViewPref', ['scope', 'sort', 'group']],
  ['addAttachment', ['itemId', 'sourcePath', 'now']],
  ['removeAttachment', ['id']],
  ['hotkeyStatus', []],
  ['hotkeyPermissionTarget', []],
  ['openAttachment', ['id']],
  ['openCaptureAttachment', ['path']],
  ['pickCaptureAttachments', []],
  ['grabSelection', []],
  ['requestHotkeyPermission', []],
  ['showCaptureWindow', []],
  ['hideCaptureWindow', []],
  ['focusMainWindow', []],
  ['resizeCaptureWindow', ['width', 'height']],
  ['captureRegion', ['nowMillis']],
  ['betaClientInfo', []],
  ['betaServiceSettings', []],
  ['checkUpdate', []],
  ['downloadAndInstallUpdate', ['version']],
];

// The commands that cannot fail answer their value itself. `get_view_pref`
// is one of them: its store read gives null for any failure.
const plain = new Set(['greet', 'getViewPref', 'hotkeyStatus', 'hotkeyPermissionTarget', 'betaClientInfo', 'betaServiceSettings']);

// The commands that may change what the database holds.
const writing = new Set([
  'createItem', 'saveItem', 'purgeItem', 'reorderItems', 'createProject', 'createFolder', 'setProjectStatus',
  'setFolderStatus', 'setFolderCollapsed', 'deleteProject', 'restoreProject', 'reorderSidebar', 'renameProject',
  'renameFolder', 'moveProject', 'purgeProject', 'purgeFolder', 'createTag', 'renameTag', 'deleteTag', 'createPerson',
  'renamePerson', 'deletePerson', 'setViewPref', 'addAttachment', 'removeAttachment',
]);

type AnyMethod = (...args: unknown[]) => Promise<unknown>;
const method = (name: string) => (commandClient as unknown as Record<string, AnyMethod>)[name]!;

const notFound: AppError = { code: 'notFound', message: '找不到记录：itm_x', retryable: false };

describe('commandClient', () => {
  it('has one method per command, in catalogue order', () => {
    expect(Object.keys(commandClient)).toEqual(methods.map(([name]) => name));
  });

  it.each(methods)('%s sends its wire name and its parameters under their keys', async (name, params) => {
    const core = fakeTransport({ [snake(name)]: () => 'value' });
    const answer = await method(name)(...params.map((p) => `${p}-value`));
    expect(core.calls).toEqual([{ cmd: snake(name), args: Object.fromEntries(params.map((p) => [p, `${p}-value`])) }]);
    expect(answer).toEqual(plain.has(name) ? 'value' : { status: 'ok', data: 'value' });
  });

  it.each(methods)('%s counts as a write, once sent and once settled, exactly when it writes', async (name, params) => {
    let answer = (_: unknown) => {};
    fakeTransport({ [snake(name)]: () => new Promise((resolve) => (answer = resolve)) });
    const before = writeCount();
    const call = method(name)(...params.map((p) => `${p}-value`));
    expect(writeCount() - before).toBe(writing.has(name) ? 1 : 0);
    answer('value');
    await call;
    expect(writeCount() - before).toBe(writing.has(name) ? 2 : 0);
  });

  it('leaves an undefined parameter out and sends null as null', async () => {
    const core = fakeTransport({ list_items: () => [], create_project: () => 'prj_1' });
    await commandClient.listItems();
    await commandClient.listItems(null);
    await commandClient.createProject('家务', undefined, '2026-08-01T09:00');
    expect(core.calls.map((c) => c.args)).toEqual([{}, { projectId: null }, { name: '家务', now: '2026-08-01T09:00' }]);
  });

  it('wraps a command without a value as data null', async () => {
    fakeTransport({ save_item: () => null });
    await expect(commandClient.saveItem('itm_a', { deleted: true }, '2026-08-01T09:00')).resolves.toEqual({
      status: 'ok',
      data: null,
    });
  });

  it.each([
    ['an AppError', notFound],
    ['a refusal by the shell', 'command `save_item` is not allowed for window `capture`'],
  ])('wraps %s as the error of the answer', async (_, rejection) => {
    fakeTransport({
      save_item: () => {
        throw rejection;
      },
    });
    await expect(commandClient.saveItem('itm_a', {}, '2026-08-01T09:00')).resolves.toEqual({
      status: 'error',
      error: rejection,
    });
  });

  it('throws a failure of the call machinery on, for both result forms', async () => {
    const broken = new TypeError('Failed to fetch');
    const fail = () => {
      throw broken;
    };
    fakeTransport({ list_all_items: fail, hotkey_status: fail });
    await expect(commandClient.listAllItems()).rejects.toBe(broken);
    await expect(commandClient.hotkeyStatus()).rejects.toBe(broken);
  });

  it('lets a plain method reject with what the call rejected with', async () => {
    const refusal = 'command `greet` is not allowed for window `capture`';
    fakeTransport({
      greet: () => {
        throw refusal;
      },
      hotkey_status: () => 'Listening',
    });
    await expect(commandClient.greet('小明')).rejects.toBe(refusal);
    await expect(commandClient.hotkeyStatus()).resolves.toBe('Listening');
  });
});

describe('unwrapResult', () => {
  it('returns the data of an ok answer', async () => {
    await expect(unwrapResult(Promise.resolve({ status: 'ok' as const, data: [1, 2] }))).resolves.toEqual([1, 2]);
  });

  it('throws an AppError as an AppCallError with its message, code and retryable', async () => {
    const error = await unwrapResult(Promise.resolve({ status: 'error' as const, error: notFound })).catch((e) => e);
    expect(error).toBeInstanceOf(AppCallError);
    expect(error).toBeInstanceOf(Error);
    expect(error).toMatchObject({ name: 'AppCallError', message: notFound.message, code: 'notFound', retryable: false });
  });

  it('keeps a busy database retryable', async () => {
    const busy: AppError = { code: 'db', message: '数据库忙', retryable: true };
    await expect(unwrapResult({ status: 'error', error: busy })).rejects.toMatchObject({ code: 'db', retryable: true });
  });

  it('throws a refusal as an AppCallError without code or retryable and with an empty message', async () => {
    const error = (await unwrapResult({ status: 'error', error: 'not allowed' }).catch((e: unknown) => e)) as AppCallError;
    expect(error).toBeInstanceOf(AppCallError);
    expect(error.message).toBe('');
    expect('code' in error).toBe(false);
    expect('retryable' in error).toBe(false);
  });
});
