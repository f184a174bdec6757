// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CaptureRoot } from '../../../capture/CaptureRoot';
import { FieldBlock } from '../../../capture/receipts/cards/EntityViews';
import { entityAsSetByHand, FailedCard, fieldEditsOf } from '../../../capture/receipts/cards/ReceiptCards';
import { entityFields, formatFieldValue } from '../../../capture/receipts/entityText';
import { findScenario } from '../../../shared/agentScenarios/scenarios';
import type { Receipt } from '../../../shared/agentScenarios/types';
import type { CaptureAdapter, CaptureSpeech } from '../../../shared/captureSession/types';
import { defaultLabControls, type LabControls } from '../../../shared/agentLabScenario';
import { emit, listen, setTransport } from '../../../shared/transport';
import { fakeTransport } from '../../fakeTransport';
import { button, click, mount, type Mounted } from '../mount';

const adapter: CaptureAdapter = {
  analyze: async () => {
    throw new Error('not used');
  },
  revise: async () => ({ patches: [] }),
  confirm: async () => ({ token: 't', count: 1, label: '笔记' }),
  undo: async () => {},
};
const speech: CaptureSpeech = { start: async () => '', stop: () => {} };

let view: Mounted;
let traces: Record<string, unknown>[];

async function wait(ms = 0) {
  await act(async () => vi.advanceTimersByTimeAsync(ms));
}

async function stage(scenarioId: string, autoEnabled = false, controls: Partial<LabControls> = {}) {
  await act(async () =>
    emit('tolvik://agent-lab-scenario', { scenarioId, autoEnabled, controls: { ...defaultLabControls, ...controls } }),
  );
  await wait();
}

/** The composer's send, as the person presses it. */
async function sendDraft(afterMs = defaultLabControls.delayMs) {
  click(button(view.container, '改这条'));
  await wait(afterMs);
}

const buttons = () => [...view.container.querySelectorAll('button')].map((b) => b.textContent);
const text = () => view.container.textContent ?? '';

beforeEach(async () => {
  vi.useFakeTimers();
  fakeTransport({
    hide_capture_window: () => null,
    grab_selection: () => null,
    resize_capture_window: () => null,
    focus_main_window: () => null,
  });
  traces = [];
  await listen<Record<string, unknown>>('tolvik://agent-trace', (event) => void traces.push(event.payload));
  view = mount(CaptureRoot, { adapter, speech });
  await wait();
});

afterEach(() => {
  view.unmount();
  setTransport(null);
  vi.useRealTimers();
});

describe('a staged scenario in the capture panel', () => {
  it('puts its sentence into the composer; an unknown one is ignored', async () => {
    await stage('nope');
    expect(view.container.querySelector('textarea')!.value).toBe('');
    await stage('tag-create');
    expect(view.container.querySelector('textarea')!.value).toBe('建个标签叫 SEC意见');
  });

  it('with Auto, carries out a single T1 receipt at once and tells the main window once', async () => {
    await stage('tag-create', true, { highlightMs: 1500 });
    click(button(view.container, '提交'));
    await wait(600);
    expect(view.container.querySelector('.status-pill-label')?.textContent).toBe('建标签「SEC意见」？');
    expect(buttons()).toContain('撤销');
    expect(traces).toEqual([
      { kind: 'acted', opId: 'op_1', at: expect.any(Number), verb: '建标签「SEC意见」？', entities: [{ id: 'tmp_tag', title: 'SEC意见' }], fadeMs: 1500 },
    ]);
    click(button(view.container, '撤销'));
    await wait(600);
    expect(view.container.querySelector('.status-pill-label')?.textContent).toBe('已撤销');
    expect(buttons()).not.toContain('撤销');
    expect(traces).toHaveLength(1);
  });

  it('peeks the pill form above a capsule that stays a pill, until the pointer leaves pills, peek and the gap between', async () => {
    await stage('tag-create', true);
    click(button(view.container, '提交'));
    await wait(600);
    const q = (selector: string) => view.container.querySelector(selector);
    const pointer = async (type: string, at: Element) =>
      act(async () => void at.dispatchEvent(new PointerEvent(type, { bubbles: true })));
    await pointer('pointerover', q('.receipt-pills .status-pill')!);
    await wait(400);
    expect(q('.receipt-peek')).not.toBeNull();
    // The capsule holds its pills on its pill form, the peek above it; no composer opens.
    expect(q('section[aria-label="Agent"]')!.className).toContain('capsule-pill');
    expect(q('.receipt-peek-region')!.firstElementChild!.className).toBe('receipt-peek');
    expect(q('textarea')).toBeNull();
    for (const within of ['.receipt-peek', '.receipt-peek-region', 'section[aria-label="Agent"]', '.receipt-pills']) {
      await pointer('pointermove', q(within)!);
      expect(q('.receipt-peek'), within).not.toBeNull();
    }
    await pointer('pointermove', q('.capture-root')!);
    expect(q('.receipt-peek')).toBeNull();
    expect(q('section[aria-label="Agent"]')!.className).toContain('capsule-pill');
  });

  it('without Auto, waits as a confirm card; a T4 receipt commits with 删除', async () => {
    await stage('tag-create');
    click(button(view.container, '提交'));
    await wait(600);
    expect(buttons()).toEqual(expect.arrayContaining(['取消', '确认']));
    expect(traces).toEqual([]);
    click(button(view.container, '确认'));
    await wait(600);
    expect(traces.map((t) => t.kind)).toEqual(['acted']);

    await stage('folder-delete');
    click(button(view.container, '提交'));
    await wait(600);
    expect(buttons()).toContain('删除');
    expect(text()).toContain('2 个项目会回到未分组区，不进废纸篓');
    expect(text()).toContain('文件夹本身不可恢复');
  });

  it('gives up a proposal left alone for the inbox time and says so to the main window', async () => {
    await stage('tag-create', false, { inboxTimeoutMs: 3000 });
    click(button(view.container, '提交'));
    await wait(600);
    await wait(2999);
    expect(buttons()).toContain('确认');
    await wait(1);
    expect(buttons()).not.toContain('确认');
    expect(traces).toEqual([expect.objectContaining({ kind: 'acted', verb: '没处理，先放进 Inbox' })]);
  });

  it('fits a batch to the preview count and turns the commit into 全部不要 once every row is struck', async () => {
    await stage('item-batch-create', false, { previewCount: 5 });
    click(button(view.container, '提交'));
    await wait(600);
    const rows = [...view.container.querySelectorAll('.receipt-row-title')].map((r) => r.textContent);
    expect(rows).toEqual(['回签合同', '开首期发票', '约启动会时间', '回签合同（2）', '开首期发票（2）']);
    expect(buttons()).toContain('确认 5 条');
    for (let i = 0; i < 5; i += 1) click(view.container.querySelector('button[aria-label="不要这条"]')!);
    expect(buttons()).toContain('全部不要');
  });

  it('jumps at once for a list answer; a one-line answer stays a pill until the pointer rests 400 ms', async () => {
    await stage('query-list');
    click(button(view.container, '提交'));
    await wait(600);
    expect(traces).toEqual([
      {
        kind: 'jump',
        target: {
          view: 'project',
          projectId: 'prj_renovation',
          chips: [
            { id: 'chip_person', label: '王工' },
            { id: 'chip_role', label: '负责' },
            { id: 'chip_open', label: '未完成' },
          ],
        },
        focusId: null,
      },
    ]);
    click(button(view.container, '验收样板间王工 · 负责'));
    expect(traces.at(-1)).toMatchObject({ kind: 'jump', focusId: 'itm_showroom' });

    await stage('query-count');
    click(button(view.container, '提交'));
    await wait(600);
    const pill = view.container.querySelector('.status-pill-answer')!;
    expect(pill.textContent).toContain('这周还有 3 条没做完');
    const stack = view.container.querySelector('.receipt-stack')!;
    await act(async () => void stack.dispatchEvent(new PointerEvent('pointerover', { bubbles: true })));
    await wait(399);
    expect(view.container.querySelector('.receipt-answer')).toBeNull();
    await wait(1);
    expect(view.container.querySelector('.receipt-answer')).not.toBeNull();
  });

  it('keeps what the person set by hand across a correction, and shows their value', async () => {
    await stage('item-postpone');
    click(button(view.container, '提交'));
    await wait(600);
    click(view.container.querySelector('button[aria-label="改截止"]')!);
    click(button(view.container, '9月4日（这周五）'));
    expect(view.container.querySelector('button[aria-label="改截止"]')?.textContent).toBe('9月4日');
    const field = view.container.querySelector('textarea')!;
    await act(async () => {
      const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
      setter.call(field, '还是改到 18 号吧');
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await sendDraft();
    expect(text()).toContain('把「交设计稿」改到 9月18日？');
    expect(view.container.querySelector('button[aria-label="改截止"]')?.textContent).toBe('9月4日');
  });

  it('a failed request offers 重试, which asks again', async () => {
    await stage('tag-create', false, { failNext: true });
    click(button(view.container, '提交'));
    await wait(600);
    expect(text()).toContain('暂时连不上，稍后重试');
    expect(text()).toContain('“建个标签叫 SEC意见”');
    expect(buttons()).toEqual(expect.arrayContaining(['算了', '重试']));
  });

  it('takes up a grouped answer action as a new receipt', async () => {
    await stage('c4-person-filter-analysis');
    click(button(view.container, '提交'));
    await wait(600);
    expect(text()).toContain('看起来（依据上面的记录）');
    click(button(view.container, '处理前两项'));
    await wait(600);
    expect(text()).toContain('给前两项各加一条跟进？');
    expect(buttons()).toContain('确认 2 条');
  });
});

describe('receipt card pieces', () => {
  const postpone = findScenario('item-postpone')!.receipts![0]!.entities[0]!;

  it('sends reverted fields with their old values first, then edited ones; nothing when untouched', () => {
    expect(fieldEditsOf(postpone, ['dueDate'], { title: '交终稿' })).toEqual([
      { field: 'dueDate', value: '2026-09-04' },
      { field: 'title', value: '交终稿' },
    ]);
    expect(fieldEditsOf(postpone, [], {})).toBeUndefined();
    const shown = entityAsSetByHand(postpone, ['dueDate'], {});
    expect(shown.after.dueDate).toBe('2026-09-04');
    expect(shown.diff).toEqual([]);
    expect(shown.ambiguities).toEqual([]);
  });

  it.each([
    ['dueDate', '2026-09-05', '9月5日'],
    ['done', true, '已完成'],
    ['done', false, '未完成'],
    ['starred', true, '是'],
    ['people', [], '无'],
    ['tags', ['财务', '急'], '财务、急'],
    ['projectName', null, '无'],
    ['name', '客户', '客户'],
  ])('%s %j is written %s', (field, value, written) => expect(formatFieldValue(field, value)).toBe(written));

  it.each([
    ['the fixture\'s objects', [{ personId: 'psn_a', name: '王工', role: '负责' }], '王工'],
    ['a candidate\'s texts', ['王建国（负责）', '小周（跟进，新建）'], '王建国（负责）、小周（跟进，新建）'],
    ['a typed text', '李四', '李四'],
  ])('a list field holding %s is written by its names', (_, people, written) => {
    const fields = entityFields({ ref: { type: 'item', id: 'itm_x' }, action: 'update', after: { kind: 'task', title: 'x', people } as never, diff: [] });
    const line = fields.find((f) => f.field === 'people')!;
    expect(formatFieldValue(line.field, line.value)).toBe(written);
  });

  it('a checklist of seven shows five and the count; a failure that is not retryable offers only 算了', () => {
    const entries = Array.from({ length: 7 }, (_, i) => ({ text: `第${i + 1}条`, done: i === 0 }));
    view.unmount();
    view = mount(FieldBlock, { field: 'checklist', value: entries });
    expect(view.container.querySelectorAll('li')).toHaveLength(5);
    expect(text()).toContain('…共 7 条');
    const failed: Receipt = {
      opId: 'op_1', revision: 1, tier: 'T1', status: 'failed', verb: '说了什么', entities: [],
      error: { code: 'X', message: '', retryable: false },
    };
    const actions = { confirm() {}, discard: vi.fn(), retry: vi.fn(), undo() {}, takeUp() {}, ignoreProposal() {}, noteFieldSetByHand() {} };
    view.unmount();
    view = mount(FailedCard, { receipt: failed, actions });
    expect(buttons()).toEqual(['算了']);
    expect(text()).toContain('没能处理这句话。');
  });
});
