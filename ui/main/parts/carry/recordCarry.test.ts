// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { RecordRef } from '../../data/records';
import { recordCarry } from './recordCarry';
import { recordCarryEvent, recordDragOverEvent, recordDropEvent } from './recordCarryEvents';

const ref: RecordRef = { kind: 'task', id: 'itm_a' };

// A list of one row (inside its home box, x 0..200) and a drop target to its left.
let home: HTMLElement;
let row: HTMLElement;
let target: HTMLElement;
let seen: string[];
let rowClicks: number;

function box(el: HTMLElement, left: number, top: number, width: number, height: number) {
  el.getBoundingClientRect = () => new DOMRect(left, top, width, height);
}

beforeEach(() => {
  seen = [];
  rowClicks = 0;
  home = document.createElement('ul');
  home.setAttribute('data-drag-home', '');
  box(home, 300, 0, 200, 400);
  row = document.createElement('li');
  row.innerHTML = '<span class="title">写周报</span><button class="star">★</button><button class="handle" data-drag-through>⋮</button>';
  box(row, 300, 100, 200, 30);
  home.append(row);
  target = document.createElement('a');
  target.setAttribute('data-record-drop-target', '');
  box(target, 0, 100, 200, 30);
  document.body.append(home, target);
  row.addEventListener('pointerdown', recordCarry(ref, '写周报'));
  row.addEventListener('click', () => rowClicks++);
  target.addEventListener(recordDragOverEvent, (e) => seen.push(`over ${(e as CustomEvent).detail.over}`));
  target.addEventListener(recordDropEvent, (e) => seen.push(`drop ${(e as CustomEvent).detail.ref.id}`));
  window.addEventListener(recordCarryEvent, label);
  // The target covers x < 200; the row and its list everything else.
  document.elementFromPoint = (x: number) => (x < 200 ? target : row);
});

afterEach(() => {
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
  window.removeEventListener(recordCarryEvent, label);
  document.body.innerHTML = '';
});

function label(e: Event) {
  const d = (e as CustomEvent).detail;
  seen.push(d ? `label ${d.title} ${d.x},${d.y}` : 'label none');
}

const press = (el: Element, x: number, y: number, button = 0) =>
  el.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button, clientX: x, clientY: y }));
const move = (x: number, y: number) => window.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y }));
const release = (x: number, y: number) => window.dispatchEvent(new PointerEvent('pointerup', { clientX: x, clientY: y }));
const click = (el: Element) => el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));

describe('recordCarry', () => {
  it('a press that moves 3 px and is let go is a plain click', () => {
    press(row, 400, 110);
    move(402, 112); // 2.8 px
    release(402, 112);
    click(row);
    expect(seen).toEqual([]);
    expect(rowClicks).toBe(1);
    expect(document.body.style.userSelect).toBe('');
  });

  it('a carry of 5 px and more onto a target drops the record there and swallows the click that follows', async () => {
    press(row, 400, 110);
    move(403, 114); // 5 px: carrying, still over its own row inside its list
    expect(document.body.style.userSelect).toBe('none');
    move(100, 110);
    release(100, 110);
    click(row);
    expect(rowClicks).toBe(0);
    expect(seen).toEqual(['label none', 'label 写周报 100,110', 'over true', 'over false', 'label none', 'drop itm_a']);
    expect(document.body.style.userSelect).toBe('');
    // Only the click right after the release is swallowed.
    await new Promise((r) => setTimeout(r, 0));
    click(row);
    expect(rowClicks).toBe(1);
  });

  it('shows the label when carried sideways out of its list, even over no target', () => {
    press(row, 400, 110);
    move(420, 110);
    move(520, 110);
    release(520, 110);
    expect(seen).toEqual(['label none', 'label 写周报 520,110', 'label none']);
  });

  it.each([
    ['Escape', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))],
    ['a cancelled pointer', () => window.dispatchEvent(new PointerEvent('pointercancel'))],
    ['the window losing focus', () => window.dispatchEvent(new Event('blur'))],
    ['another press', () => press(document.body, 50, 50)],
  ])('%s ends the carry without a drop and hides the label', (_, cancel) => {
    press(row, 400, 110);
    move(100, 110);
    cancel();
    release(100, 110);
    expect(seen).toEqual(['label 写周报 100,110', 'over true', 'over false', 'label none']);
    expect(document.body.style.userSelect).toBe('');
  });

  it.each([
    ['a button of the row', '.star', false],
    ['a control marked to drag through', '.handle', true],
    ['the row itself', '.title', true],
  ])('a press on %s starts a carry: %s', (_, selector, carries) => {
    press(row.querySelector(selector)!, 400, 110);
    move(100, 110);
    release(100, 110);
    expect(seen.includes('drop itm_a')).toBe(carries);
  });

  it('only the primary button starts watching', () => {
    press(row, 400, 110, 2);
    move(100, 110);
    release(100, 110);
    expect(seen).toEqual([]);
  });
});
