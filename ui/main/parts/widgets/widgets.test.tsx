// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from './ConfirmDialog';
import { InlineRenameField } from './InlineRenameField';
import { placeInWindow } from './keepInWindow';
import { PopupMenu } from './PopupMenu';
import { iconShapes, iconSheetId, ShapeIcon, type ShapeIconName } from './ShapeIcon';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
async function render(node: React.ReactNode) {
  const container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root!.render(node));
  return container;
}
afterEach(async () => {
  await act(async () => root?.unmount());
  document.body.innerHTML = '';
});

const press = (target: Element, key: string) =>
  act(async () => target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })));

describe('popupMenu', () => {
  const entries = [
    { kind: 'group', label: '移动到' },
    { kind: 'action', label: '甲', onSelect: vi.fn() },
    { kind: 'current', label: '乙' },
    { kind: 'separator' },
    { kind: 'action', label: '丙', onSelect: vi.fn() },
  ] as const;

  it('focuses its first button and cycles through its buttons with the arrow keys', async () => {
    const onClose = vi.fn();
    const c = await render(<PopupMenu label="菜单" point={{ x: 10, y: 20 }} entries={entries} onClose={onClose} />);
    const menu = c.querySelector('[role="menu"]')!;
    expect(menu.getAttribute('aria-label')).toBe('菜单');
    const focused = () => document.activeElement?.textContent;
    expect(focused()).toBe('甲');
    await press(menu, 'ArrowDown');
    expect(focused()).toBe('丙');
    await press(menu, 'ArrowDown');
    expect(focused()).toBe('甲');
    await press(menu, 'ArrowUp');
    expect(focused()).toBe('丙');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('closes on Escape and on a press outside, not on a press inside', async () => {
    const onClose = vi.fn();
    const c = await render(<PopupMenu label="菜单" point={{ x: 0, y: 0 }} entries={entries} onClose={onClose} />);
    c.querySelector('button')!.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    expect(onClose).not.toHaveBeenCalled();
    document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    expect(onClose).toHaveBeenCalledTimes(1);
    await press(c.querySelector('[role="menu"]')!, 'Escape');
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('confirmDialog', () => {
  it('opens with the focus on 取消, is labelled by its title, and cancels on Escape', async () => {
    const onCancel = vi.fn();
    const onConfirm = vi.fn();
    const c = await render(
      <ConfirmDialog title="删除「甲」？" body="说明" confirmLabel="移入回收站" onCancel={onCancel} onConfirm={onConfirm} />,
    );
    const dialog = c.querySelector('[role="alertdialog"]')!;
    expect(c.querySelector(`#${CSS.escape(dialog.getAttribute('aria-labelledby')!)}`)?.textContent).toBe('删除「甲」？');
    expect(document.activeElement?.textContent).toBe('取消');
    await press(dialog, 'Escape');
    expect(onCancel).toHaveBeenCalledTimes(1);
    await act(async () => [...c.querySelectorAll('button')].find((b) => b.textContent === '移入回收站')!.click());
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });
});

describe('inlineRenameField', () => {
  it.each([
    ['Enter', ['commit', '新名']],
    ['Escape', ['cancel']],
  ])('answers once: %s and then leaving the field', async (key, expected) => {
    const answers: string[][] = [];
    const c = await render(
      <InlineRenameField
        initial="旧名"
        label="重命名 旧名"
        onCommit={(t) => answers.push(['commit', t])}
        onCancel={() => answers.push(['cancel'])}
      />,
    );
    const input = c.querySelector('input')!;
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 2]);
    input.value = '  新名 ';
    await press(input, key);
    await act(async () => input.blur());
    expect(answers).toEqual([expected]);
  });
});

describe('placeInWindow', () => {
  const room = { width: 1280, height: 820 };
  const size = { width: 200, height: 300 };
  it.each([
    ['room enough: at the point', { x: 100, y: 100 }, { left: 100, top: 100 }],
    ['near the right edge: moved left', { x: 1200, y: 100 }, { left: 1072, top: 100 }],
    ['near the bottom: lifted', { x: 100, y: 700 }, { left: 100, top: 512 }],
    ['in the corner: both', { x: 1279, y: 819 }, { left: 1072, top: 512 }],
    ['left of the margin: held at it', { x: -20, y: 3 }, { left: 8, top: 8 }],
  ])('%s', (_name, point, expected) => {
    expect(placeInWindow(point, size, room)).toEqual(expected);
  });
  it('a box taller than the window starts at the top margin', () => {
    expect(placeInWindow({ x: 10, y: 400 }, { width: 100, height: 2000 }, room)).toEqual({ left: 10, top: 8 });
  });
});

describe('shape icons', () => {
  const names = Object.keys(iconShapes) as ShapeIconName[];
  it('every icon has its shapes, and the page one sheet with a mask of each however many are drawn', async () => {
    expect(names.filter((name) => iconShapes[name].length === 0)).toEqual([]);
    const c = await render(
      <>
        {names.map((name) => (
          <ShapeIcon key={name} name={name} size={14} />
        ))}
        <ShapeIcon name="check" size={12} className="extra" />
      </>,
    );
    expect(document.querySelectorAll(`#${iconSheetId}`).length).toBe(1);
    const sheet = document.getElementById(iconSheetId)!.textContent ?? '';
    for (const name of names) {
      const mask = new RegExp(`\\.icon-${name} \\{ --shape: url\\("data:image/svg\\+xml,([^"]+)"\\)`).exec(sheet)?.[1];
      const svg = decodeURIComponent(mask ?? '');
      expect([name, svg.startsWith('<svg'), (svg.match(/<(path|circle|rect|line|polyline)/g) ?? []).length]).toEqual([name, true, iconShapes[name].length]);
    }
    const last = [...c.querySelectorAll('span[data-icon]')].at(-1)!;
    expect([last.className, last.getAttribute('aria-hidden')]).toEqual(['shape-icon icon-check size-12 extra', 'true']);
  });
});
