// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Item } from '../../../shared/bindings';
import { item } from '../../../tests/fakeCore';
import { settle } from '../../../tests/renderPage';
import { dragDropEvent, dragEnterEvent, dragLeaveEvent } from '../../../shared/client';
import { setTransport } from '../../../shared/transport';
import { fileDropHint } from '../files/fileDropZone';
import { RecordRow } from './RecordRow';
import { mount, project, useStoredEntry as useEntry, rowWorld, type RowWorld } from './rowHarness';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const now = '2026-08-01T10:15';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 10, 15, 30));
});

let cleanup: (() => Promise<void>) | null = null;
afterEach(async () => {
  await cleanup?.();
  cleanup = null;
  vi.useRealTimers();
  setTransport(null);
});

function LiveRow({ id, projectName }: { id: string; projectName?: string | null }) {
  const entry = useEntry(id);
  return entry ? <RecordRow entry={entry} projectName={projectName} /> : null;
}

async function showRow(world: RowWorld, id: string, projectName?: string | null) {
  const w = await rowWorld(world);
  const view = await mount(w.store, () => <LiveRow id={id} projectName={projectName} />);
  cleanup = view.unmount;
  const saves = () => w.core.calls.filter((c) => c.cmd === 'save_item').map((c) => c.args.saveInput);
  return { ...w, view, saves };
}

const task = (over: Partial<Item> = {}) => item({ id: 'itm_t', title: '写周报', ...over });
const note = (over: Partial<Item> = {}) => item({ id: 'itm_n', kind: 'note', title: '读书笔记', ...over });
const event = (over: Partial<Item> = {}) => item({ id: 'itm_e', kind: 'event', status: 'scheduled', title: '周会', ...over });

describe('the cards of the three kinds', () => {
  it.each([
    ['task', task({ at: '2026-07-31' }), 'Show details for 写周报', 'Hide details for 写周报', 'Mark 写周报 as done', 'Star 写周报'],
    ['note', note({ at: '2026-08-01T09:00' }), 'Show details for note 读书笔记', 'Hide details for note 读书笔记', null, 'Star 读书笔记'],
    ['event', event({ at: '2026-08-01T09:00', duration: 60 }), 'Show details for event 周会', 'Hide details for event 周会', null, null],
  ])('a %s card folds to one line and opens in place', async (_, record, showText, hideText, checkLabel, starLabel) => {
    const { view } = await showRow({ items: [record] }, record.id);
    const toggle = view.byLabel(showText);
    expect(toggle?.getAttribute('aria-expanded')).toBe('false');
    expect(toggle?.hasAttribute('data-drag-through')).toBe(true);
    expect(view.byLabel(checkLabel ?? 'none') !== undefined).toBe(checkLabel !== null);
    await view.click(toggle!);
    const hide = view.byText(hideText, 'span')?.closest('button');
    expect(hide?.getAttribute('aria-expanded')).toBe('true');
    expect(view.byLabel(starLabel ?? 'none') !== undefined).toBe(starLabel !== null);
    // A click on the card's plain surface folds it again.
    await view.click(view.container.querySelector('.card-footer')!);
    expect(view.byLabel(showText)?.getAttribute('aria-expanded')).toBe('false');
  });

  it.each([
    ['a task due yesterday is late', task({ at: '2026-07-31' }), 'Jul 31', true],
    ['the same task done is not', task({ at: '2026-07-31', status: 'done' }), 'Jul 31', false],
    ['a task ending later today is not', task({ at: '2026-08-01T09:00', duration: 120 }), 'Aug 1 09:00–11:00', false],
  ])('%s', async (_, record, label, late) => {
    const { view } = await showRow({ items: [record] }, record.id);
    const due = view.container.querySelector('.card-due');
    expect(due?.textContent).toBe(label);
    expect(due?.classList.contains('late')).toBe(late);
  });

  it('shows the marks of each kind in the opened card', async () => {
    const people = [{ id: 'psn_1', name: 'ada lovelace' }, { id: 'psn_2', name: 'linus' }];
    const tags = [{ id: 'tag_1', name: '工作', color: 'teal' as const }];
    const world = {
      people,
      tags,
      items: [
        task({ peopleIds: ['psn_2', 'psn_1'], tagIds: ['tag_1'], rrule: 'FREQ=WEEKLY', reminder: { rule: 'minutesBefore', minutes: 60 } }),
      ],
    };
    const { view } = await showRow(world, 'itm_t');
    await view.click(view.byLabel('Show details for 写周报'));
    // People in the order of the people list, not the record's.
    expect(view.all('.mark-person').map((b) => [b.textContent, b.getAttribute('aria-label')])).toEqual([
      ['AL', '换人员，现在有 ada lovelace'],
      ['L', '换人员，现在有 linus'],
    ]);
    expect(view.byLabel('换标签，现在有 工作')?.className).toContain('tag-teal');
    expect(view.byLabel('每周重复')).toBeDefined();
    expect(view.byLabel('提前 1 小时提醒')).toBeDefined();
    expect(view.byText('加人员')).toBeUndefined();
  });

  it('lists attached files with an icon or preview, and opens and removes them', async () => {
    const files = [
      { id: 'att_1', itemId: 'itm_n', name: 'scan.png', mime: 'image/png', size: 10, previewUrl: 'data:image/png;base64,AA==', addedAt: now },
      { id: 'att_2', itemId: 'itm_n', name: 'plan.pdf', mime: 'application/pdf', size: 10, previewUrl: null, addedAt: now },
    ];
    const { view, core } = await showRow({ items: [note({ attachments: files })] }, 'itm_n');
    core.handlers.open_attachment = () => null;
    core.handlers.remove_attachment = () => null;
    await view.click(view.byLabel('Show details for note 读书笔记'));
    expect(view.byLabel('打开 scan.png')?.querySelector('img')?.getAttribute('src')).toBe(files[0]!.previewUrl);
    expect(view.byLabel('打开 plan.pdf')?.getAttribute('title')).toBe('plan.pdf');
    await view.click(view.byLabel('打开 plan.pdf'));
    await view.click(view.byLabel('移除 scan.png'));
    expect(core.names().filter((n) => n.endsWith('attachment'))).toEqual(['open_attachment', 'remove_attachment']);
    expect(core.calls.find((c) => c.cmd === 'remove_attachment')?.args).toEqual({ id: 'att_1' });
  });
});

describe('the folded line', () => {
  const icons = (view: { all: (selector: string) => HTMLElement[] }) => view.all('.record-card [data-icon]').map((i) => i.dataset.icon);
  it.each([
    ['an open task', task(), null, []],
    ['a done task', task({ status: 'done' }), null, ['check']],
    ['a note at a time', note({ at: '2026-08-01T09:00' }), null, ['pen-line', 'clock']],
    ['an event', event({ at: '2026-08-01T09:00' }), null, ['calendar-days']],
    ['a task in a project', task({ projectId: 'prj_1' }), '家里', ['folder']],
  ])('%s shows its icons', async (_, record, projectName, shown) => {
    const { view } = await showRow({ items: [record] }, record.id, projectName);
    expect(icons(view)).toEqual(shown);
  });

  it.each([
    ['its title', '.card-toggle', true],
    ['its due label', '.card-trailing', true],
    ['the line beside its check box', '.card-leading', true],
    ['its check box', '.card-check', false],
  ])('a click on %s opens the card: %s', async (_, selector, opens) => {
    const { view, core } = await showRow({ items: [task({ at: '2026-08-02' })] }, 'itm_t');
    await view.click(view.container.querySelector(selector) ?? undefined);
    expect(view.byText('Hide details for 写周报', 'span') !== undefined).toBe(opens);
    expect(core.names().includes('save_item')).toBe(!opens);
  });

  it('takes files dragged from the desktop onto it, hinting while they hover', async () => {
    const w = await rowWorld({ items: [task()] });
    w.core.handlers.add_attachment = () => 'att_1';
    // The desktop shell's drag events come over its bridge, here the fake core's; the row's zone listens from its mount.
    window.__TOLVIK__ = w.core.transport;
    const view = await mount(w.store, () => <LiveRow id="itm_t" />);
    cleanup = async () => {
      await view.unmount();
      delete window.__TOLVIK__;
    };
    const row = view.container.querySelector('.record-row')!;
    document.elementFromPoint = () => view.container.querySelector('.card-title');
    const hinted = () => [row.querySelector('.file-drop-hint')?.textContent ?? null, row.classList.contains('file-drop-hover')];
    const position = { x: 40, y: 12 };
    await act(async () => w.core.transport.emit(dragEnterEvent, { paths: ['/tmp/报销.pdf'], position }));
    expect(hinted()).toEqual([fileDropHint, true]);
    await act(async () => w.core.transport.emit(dragLeaveEvent, null));
    expect(hinted()).toEqual([null, false]);
    await act(async () => w.core.transport.emit(dragDropEvent, { paths: ['/tmp/报销.pdf', '/tmp/发票.png'], position }));
    await settle();
    expect(w.core.calls.filter((c) => c.cmd === 'add_attachment').map((c) => [c.args.itemId, c.args.sourcePath])).toEqual([
      ['itm_t', '/tmp/报销.pdf'],
      ['itm_t', '/tmp/发票.png'],
    ]);
  });
});

describe('the row\'s writes', () => {
  it('checks, stars and renames a task, each saved as it shows', async () => {
    const { view, saves, store } = await showRow({ items: [task()] }, 'itm_t');
    await view.click(view.byLabel('Mark 写周报 as done'));
    expect(store.getState().task.all[0]?.status).toBe('done');
    await view.click(view.byLabel('Show details for 写周报'));
    await view.click(view.byLabel('Star 写周报'));
    expect(view.byLabel('Star 写周报')?.getAttribute('aria-pressed')).toBe('true');
    await view.click(view.byText('写周报', 'button'));
    const field = view.byLabel('重命名 写周报') as HTMLInputElement;
    await view.set(field, '  ');
    await view.key(field, 'Enter');
    await view.click(view.byText('写周报', 'button'));
    const again = view.byLabel('重命名 写周报') as HTMLInputElement;
    await view.set(again, ' 写月报 ');
    await view.key(again, 'Enter');
    expect(saves()).toEqual([{ patch: { status: 'done' } }, { patch: { starred: true } }, { patch: { title: '写月报' } }]);
    expect(view.byText('写月报', 'button')).toBeDefined();
  });

  it('a refused write shows the stored values again', async () => {
    const { view, core, store } = await showRow({ items: [task()] }, 'itm_t');
    core.handlers.save_item = () => {
      throw { code: 'db', message: '数据库忙', retryable: true };
    };
    await view.click(view.byLabel('Mark 写周报 as done'));
    expect(store.getState().task.all[0]?.status).toBe('open');
    expect(view.byLabel('Mark 写周报 as done')?.getAttribute('aria-checked')).toBe('false');
  });
});

describe('the record menu', () => {
  it.each([
    ['an open task', task({ projectId: 'prj_1' }), ['标为完成', '加星标', '人员…', '标签…', '时间…', '在时间线中查看', '删除']],
    ['a done starred task', task({ status: 'done', starred: true }), ['标为未完成', '取消星标', '人员…', '标签…', '时间…', '删除']],
    ['a note', note(), ['加星标', '人员…', '标签…', '时间…', '删除']],
    ['an event in a project', event({ projectId: 'prj_1' }), ['人员…', '标签…', '时间…', '在时间线中查看', '删除']],
  ])('offers %s its entries', async (_, record, labels) => {
    const { view } = await showRow({ items: [record] }, record.id, null);
    await view.rightClick(view.container.querySelector('.record-row')!);
    const menu = view.container.querySelector('[role="menu"]');
    expect(menu?.getAttribute('aria-label')).toBe(`${record.title} 的操作`);
    expect(view.all('[role="menuitem"]').map((b) => b.textContent)).toEqual(labels);
  });

  it('goes to the project\'s timeline, and deletes with the undo bar\'s offer', async () => {
    const { view, saves } = await showRow({ items: [event({ projectId: 'prj_1' })] }, 'itm_e');
    await view.rightClick(view.container.querySelector('.record-row')!);
    await view.click(view.byText('在时间线中查看', '[role="menuitem"]'));
    expect(view.router.state.location.pathname).toBe('/project/prj_1/timeline');
    expect(view.container.querySelector('[role="menu"]')).toBeNull();
    await view.rightClick(view.container.querySelector('.record-row')!);
    await view.click(view.byText('删除', '[role="menuitem"]'));
    expect(saves()).toEqual([{ deleted: true }]);
  });
});

describe('the people and tag pickers', () => {
  it('toggles people from the marks and makes a new one at the end', async () => {
    const people = [{ id: 'psn_1', name: 'Ada' }, { id: 'psn_2', name: 'Bob' }];
    const { view, saves, core } = await showRow({ items: [task({ peopleIds: ['psn_2'] })], people }, 'itm_t');
    await view.click(view.byLabel('Show details for 写周报'));
    await view.click(view.byLabel('换人员，现在有 Bob'));
    const search = view.container.querySelector('input[aria-label="找人或新建"]') as HTMLInputElement;
    expect(document.activeElement).toBe(search);
    expect(view.all('.picker-option').map((b) => [b.textContent, b.getAttribute('aria-pressed')])).toEqual([
      ['Ada', 'false'],
      ['Bob', 'true'],
    ]);
    await view.click(view.byText('Ada', '.picker-option'));
    await view.set(search, ' Carol ');
    expect(view.all('.picker-option').map((b) => b.textContent)).toEqual(['新建「Carol」']);
    await view.key(search, 'Enter');
    expect(search.value).toBe('');
    expect(core.calls.find((c) => c.cmd === 'create_person')?.args).toEqual({ name: 'Carol', now });
    expect(saves()).toEqual([{ peopleIds: ['psn_2', 'psn_1'] }, { peopleIds: ['psn_2', 'psn_1', 'psn_3'] }]);
    // Picking never closes the sheet; Escape does.
    await view.key(search, 'Escape');
    expect(view.byLabel('找人或新建')).toBeUndefined();
  });

  it('offers no new tag for a name that exists, and says when nothing matches', async () => {
    const tags = [{ id: 'tag_1', name: 'Work', color: 'blue' as const }];
    const { view, saves } = await showRow({ items: [task()], tags }, 'itm_t');
    await view.click(view.byLabel('Show details for 写周报'));
    await view.click(view.byText('加标签'));
    const search = view.container.querySelector('input[aria-label="找标签或新建"]') as HTMLInputElement;
    await view.set(search, 'work');
    expect(view.all('.picker-option').map((b) => b.textContent)).toEqual(['Work']);
    await view.key(search, 'Enter');
    expect(saves()).toEqual([{ tagIds: ['tag_1'] }]);
    await view.set(search, 'w');
    await view.set(search, 'home');
    expect(view.all('.picker-option').map((b) => b.textContent)).toEqual(['新建「home」']);
  });

  it('the project badge moves the record, listing archived and binned projects too', async () => {
    const projects = [
      project({ id: 'prj_1', name: '家里' }),
      project({ id: 'prj_2', name: '', status: 'archived', effectiveStatus: 'archived' }),
      project({ id: 'prj_3', name: '旧项目', status: 'trashed', effectiveStatus: 'trashed' }),
    ];
    const { view, saves } = await showRow({ items: [task({ projectId: 'prj_1' })], projects }, 'itm_t', '家里');
    await view.click(view.byLabel('换个项目，现在在「家里」'));
    expect(view.all('.picker-option').map((b) => [b.textContent, b.getAttribute('aria-pressed')])).toEqual([
      ['收件箱', 'false'],
      ['家里', 'true'],
      ['未命名项目', 'false'],
      ['旧项目', 'false'],
    ]);
    expect(view.all('.picker-option.create')).toEqual([]);
    await view.click(view.byText('收件箱', '.picker-option'));
    expect(saves()).toEqual([{ patch: { projectId: null } }]);
    expect(view.byLabel('换到哪个项目')).toBeUndefined();
  });
});

describe('the time sheet', () => {
  async function openSheet(record: Item) {
    const shown = await showRow({ items: [record] }, record.id);
    await shown.view.rightClick(shown.view.container.querySelector('.record-row')!);
    await shown.view.click(shown.view.byText('时间…', '[role="menuitem"]'));
    return shown;
  }

  it('shows the fields of each kind', async () => {
    for (const [record, labels] of [
      [task(), ['时间', '时长', '重复', '提醒']],
      [event({ at: '2026-08-01' }), ['时间', '时长', '重复']],
      [note({ at: '2026-08-01T09:00' }), ['发生于', '时长']],
    ] as const) {
      const { view } = await openSheet(record);
      expect(view.byLabel(`${record.title} 的时间`)?.getAttribute('role')).toBe('dialog');
      expect(view.all('.sheet-label').map((l) => l.textContent)).toEqual(labels);
      await cleanup?.();
      cleanup = null;
    }
  });

  it('clearing a timed task\'s time clears its duration; a date alone keeps none', async () => {
    const { view, saves } = await openSheet(task({ at: '2026-08-01T09:00', duration: 60 }));
    expect((view.byLabel('时间的日期') as HTMLInputElement).value).toBe('2026-08-01');
    expect((view.byLabel('时间的时间') as HTMLInputElement).value).toBe('09:00');
    await view.set(view.byLabel('时间的时间'), '');
    expect(saves()).toEqual([{ patch: { at: '2026-08-01', duration: null } }]);
    expect((view.container.querySelector('.time-sheet select') as HTMLSelectElement).disabled).toBe(true);
    await view.set(view.byLabel('时间的日期'), '');
    expect(saves()[1]).toEqual({ patch: { at: null, duration: null } });
  });

  it('a note\'s time cannot be cleared', async () => {
    const { view, saves } = await openSheet(note({ at: '2026-08-01T09:00' }));
    await view.set(view.byLabel('发生于的日期'), '');
    expect(saves()).toEqual([]);
    expect((view.byLabel('发生于的日期') as HTMLInputElement).value).toBe('2026-08-01');
  });

  it('writes a duration only for a timed record', async () => {
    const { view, saves } = await openSheet(event({ at: '2026-08-01T09:00', duration: 45 }));
    const duration = view.container.querySelector('.time-sheet select') as HTMLSelectElement;
    expect(duration.disabled).toBe(false);
    expect(duration.selectedOptions[0]?.textContent).toBe('45 分钟');
    await view.set(duration, '90');
    await view.set(duration, '');
    expect(saves()).toEqual([{ patch: { duration: 90 } }, { patch: { duration: null } }]);
  });

  it('a custom repeat writes nothing until its number or unit changes; 0 writes 1', async () => {
    const { view, saves } = await openSheet(task({ at: '2026-08-01', rrule: 'FREQ=DAILY' }));
    const repeat = view.byText('不重复', 'option')?.closest('select') as HTMLSelectElement;
    await view.set(repeat, 'weekly');
    expect(saves()).toEqual([{ patch: { rrule: 'FREQ=WEEKLY' } }]);
    await view.set(repeat, 'custom');
    expect(saves()).toHaveLength(1);
    expect((view.byLabel('重复间隔') as HTMLInputElement).value).toBe('1');
    expect((view.byLabel('重复单位') as HTMLSelectElement).value).toBe('week');
    await view.set(view.byLabel('重复间隔'), '0');
    await view.set(view.byLabel('重复间隔'), '3');
    await view.set(view.byLabel('重复单位'), 'month');
    expect(saves().slice(1)).toEqual([
      { patch: { rrule: 'FREQ=WEEKLY' } },
      { patch: { rrule: 'FREQ=WEEKLY;INTERVAL=3' } },
      { patch: { rrule: 'FREQ=MONTHLY;INTERVAL=3' } },
    ]);
  });

  it.each([
    [{ rule: 'minutesBefore', minutes: 120 } as const, '2', 'hour'],
    [{ rule: 'minutesBefore', minutes: 90 } as const, '90', 'minute'],
    [{ rule: 'daysBefore', days: 3 } as const, '3', 'day'],
  ])('a reminder of %j shows the custom fields with %s %s', async (reminder, amount, unit) => {
    const { view } = await openSheet(task({ at: '2026-08-01T09:00', reminder }));
    expect((view.byLabel('提前多少') as HTMLInputElement).value).toBe(amount);
    expect((view.byLabel('提前单位') as HTMLSelectElement).value).toBe(unit);
  });

  it('writes reminder presets at once and custom ones on every change', async () => {
    const { view, saves } = await openSheet(task({ at: '2026-08-01T09:00' }));
    const reminder = view.byText('不提醒', 'option')?.closest('select') as HTMLSelectElement;
    expect(view.byLabel('提前多少')).toBeUndefined();
    await view.set(reminder, 'h1');
    await view.set(reminder, 'custom');
    expect((view.byLabel('提前多少') as HTMLInputElement).value).toBe('1');
    expect((view.byLabel('提前单位') as HTMLSelectElement).value).toBe('hour');
    await view.set(view.byLabel('提前多少'), '0');
    await view.set(view.byLabel('提前单位'), 'day');
    await view.set(reminder, 'none');
    expect(saves()).toEqual([
      { patch: { reminder: { rule: 'minutesBefore', minutes: 60 } } },
      { patch: { reminder: { rule: 'minutesBefore', minutes: 60 } } },
      { patch: { reminder: { rule: 'daysBefore', days: 1 } } },
      { patch: { reminder: null } },
    ]);
  });

  it('closes on its close button and on Escape', async () => {
    const { view } = await openSheet(task());
    await view.click(view.byText('关掉', 'button'));
    expect(view.byLabel('写周报 的时间')).toBeUndefined();
    await view.rightClick(view.container.querySelector('.record-row')!);
    await view.click(view.byText('时间…', '[role="menuitem"]'));
    await view.key(view.byLabel('时间的日期'), 'Escape');
    expect(view.byLabel('写周报 的时间')).toBeUndefined();
  });
});
