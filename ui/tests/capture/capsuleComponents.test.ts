// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fileGlyph } from '../../shared/capsule/AttachmentTray';
import { CandidateFieldEditor } from '../../shared/capsule/CandidateFieldEditor';
import { ChecklistEditor } from '../../shared/capsule/ChecklistEditor';
import { QuoteTray, quoteHead } from '../../shared/capsule/QuoteTray';
import { ReviewPanel } from '../../shared/capsule/ReviewPanel';
import { StatusPill } from '../../shared/capsule/StatusPill';
import { initialSessionState } from '../../shared/captureSession/reducer';
import type { ChecklistEntry } from '../../shared/captureSession/types';
import { field, proposal } from './captureSamples';
import { button, click, key, mount, typeInto, type Mounted } from './mount';

let view: Mounted | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
  vi.useRealTimers();
});

describe('glyphs and heads', () => {
  it.each([
    ['report.final.docx', 'DOCX'],
    ['scan.jpeg2000', 'JPEG'],
    ['README', '·'],
    ['draft.', '·'],
  ])('%s shows %s', (name, glyph) => expect(fileGlyph(name)).toBe(glyph));

  it.each([
    ['一二三四五六七八九十一二三四', '一二三四五六七八九十一二三四'],
    ['一二三四五六七八九十一二三四五', '一二三四五六七八九十一二三四…'],
  ])('quote %s shows %s', (text, head) => expect(quoteHead(text)).toBe(head));

  it('a quote unfolds, folds and is removed by position', () => {
    const onRemove = vi.fn();
    view = mount(QuoteTray, { quotes: ['甲', '一段很长很长很长很长的选中文字'], onRemove });
    click(button(view.container, '选中的文字，点击展开：一段很长很长很长很长的选中文…'));
    expect(button(view.container, '收起选中的文字').textContent).toBe('一段很长很长很长很长的选中文字');
    click(button(view.container, '收起选中的文字'));
    click(view.container.querySelectorAll('.quote-chip-remove')[1]!);
    expect(onRemove).toHaveBeenCalledWith(1);
  });
});

describe('checklist editor', () => {
  function Harness(props: { initial: ChecklistEntry[]; seen: ChecklistEntry[][] }) {
    return ChecklistEditor({ entries: props.initial, onChange: (e) => props.seen.push(e) });
  }
  const row = (id: string, text: string): ChecklistEntry => ({ id, text, done: false });

  it.each([
    ['Enter in the only blank row does nothing', [row('a', '')], 0, null],
    ['Enter in a blank row after another removes it', [row('a', '买菜'), row('b', ' ')], 1, ['a']],
    ['Enter in a filled row adds an empty one after it', [row('a', '买菜'), row('b', '做饭')], 0, ['a', 'a-1700000000000', 'b']],
  ])('%s', (_, entries, index, ids) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_700_000_000_000);
    const seen: ChecklistEntry[][] = [];
    view = mount(Harness, { initial: entries, seen });
    key(view.container.querySelectorAll('input')[index]!, 'Enter');
    expect(seen.at(-1)?.map((e) => e.id) ?? null).toEqual(ids);
  });

  it('focuses the row before after removing a blank one, and the new row after adding', () => {
    let entries = [row('a', '买菜'), row('b', '')];
    const update = () => view!.rerender(ChecklistEditor, { entries, onChange: (next) => (entries = next) });
    view = mount(ChecklistEditor, { entries, onChange: (next) => (entries = next) });
    key(view.container.querySelectorAll('input')[1]!, 'Enter');
    update();
    expect(document.activeElement).toBe(view.container.querySelectorAll('input')[0]);
    key(view.container.querySelectorAll('input')[0]!, 'Enter');
    update();
    expect(document.activeElement).toBe(view.container.querySelectorAll('input')[1]);
  });
});

describe('candidate field editor', () => {
  const candidates = [
    { id: '1', label: 'Alice Chen', detail: '发件人', proposed: true },
    { id: '2', label: '王律师', detail: '外部律师' },
  ];

  it('groups candidates, filters by label after a keystroke and offers the typed text', () => {
    const onCommit = vi.fn();
    view = mount(CandidateFieldEditor, { label: '相关人', candidates, onCommit, onClose: vi.fn() });
    const titles = () => [...view!.container.querySelectorAll('.candidate-group-title')].map((t) => t.textContent);
    expect(titles()).toEqual(['AI 认为可能的', '全部']);
    const input = view.container.querySelector('input')!;
    expect(document.activeElement).toBe(input);
    typeInto(input, ' ALICE ');
    expect([...view.container.querySelectorAll('.candidate-label')].map((l) => l.textContent)).toEqual(['Alice Chen']);
    typeInto(input, '张三');
    click(button(view.container, '＋ 用「张三」'));
    expect(onCommit).toHaveBeenCalledWith('张三');
  });

  it('Escape closes without committing and does not reach the page', () => {
    const onCommit = vi.fn();
    const onClose = vi.fn();
    const pageKeys = vi.fn();
    document.addEventListener('keydown', pageKeys);
    view = mount(CandidateFieldEditor, { label: '项目', candidates, onCommit, onClose });
    key(view.container.querySelector('input')!, 'Escape');
    document.removeEventListener('keydown', pageKeys);
    expect([onClose.mock.calls.length, onCommit.mock.calls.length, pageKeys.mock.calls.length]).toEqual([1, 0, 0]);
  });
});

describe('review panel', () => {
  it('keeps confirm disabled while every current card has a blank title', () => {
    const blank = proposal({ shape: 'tasks' });
    for (const card of blank.options[1]!.items) card.title = field(' ');
    view = mount(ReviewPanel, { session: { ...initialSessionState, phase: 'review', proposal: blank }, onEvent: vi.fn() });
    expect(button(view.container, '确认创建 2 条').disabled).toBe(true);
    expect(view.container.querySelector('.review-count')?.textContent).toBe('共 2 条');
    expect(view.container.querySelectorAll('.proposal-title')[0]?.textContent).toBe('没读出标题，点一下补');
    const ready = proposal({ hint: { text: '发现 2 个待办', suggests: 'tasks' } });
    const onEvent = vi.fn();
    view.rerender(ReviewPanel, { session: { ...initialSessionState, phase: 'review', proposal: ready }, onEvent });
    expect(button(view.container, '确认创建').disabled).toBe(false);
    click(button(view.container, '每件事一个待办'));
    expect(onEvent).toHaveBeenCalledWith({ type: 'shapeSelected', shape: 'tasks' });
    expect(view.container.querySelector('[aria-label="时间，还没填"]')).not.toBeNull();
  });
});

describe('created pill', () => {
  it('stays while the pointer rests on it and dismisses a full 4,000 ms after it leaves', () => {
    vi.useFakeTimers();
    const onDismiss = vi.fn();
    view = mount(StatusPill, { kind: 'created', label: '已创建笔记', onDismiss });
    const pill = view.container.querySelector('.status-pill')!;
    act(() => vi.advanceTimersByTime(3_000));
    act(() => void pill.dispatchEvent(new PointerEvent('pointerover', { bubbles: true })));
    act(() => void pill.dispatchEvent(new PointerEvent('pointerenter')));
    act(() => vi.advanceTimersByTime(10_000));
    expect(onDismiss).not.toHaveBeenCalled();
    act(() => void pill.dispatchEvent(new PointerEvent('pointerout', { bubbles: true })));
    act(() => void pill.dispatchEvent(new PointerEvent('pointerleave')));
    act(() => vi.advanceTimersByTime(3_999));
    expect(onDismiss).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });
});
