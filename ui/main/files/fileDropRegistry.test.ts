// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { dragDropEvent, dragEnterEvent, dragLeaveEvent, dragOverEvent } from '../../shared/client';
import { fakeTransport } from '../../tests/fakeTransport';
import { createFileDropRegistry, pagePoint } from './fileDropRegistry';

// Zone A holds a card body at page x < 200; zone B is at x >= 200. The
// shell reports physical pixels at twice the page's.
let a: HTMLElement;
let b: HTMLElement;
beforeEach(() => {
  document.body.innerHTML = '<div id="a"><p id="inner">正文</p></div><div id="b"></div>';
  a = document.getElementById('a')!;
  b = document.getElementById('b')!;
  const inner = document.getElementById('inner')!;
  document.elementFromPoint = (x: number) => (x < 200 ? inner : b);
});

function setUp(screen = { isMac: false, pixelRatio: () => 2 }) {
  const core = fakeTransport();
  const registry = createFileDropRegistry(() => core.transport, screen);
  const hover: Record<string, boolean> = { a: false, b: false };
  const dropped: string[] = [];
  for (const [name, element] of [['a', a], ['b', b]] as const) {
    registry.register({
      element,
      onPaths: (paths) => dropped.push(`${name} ${paths.join(',')}`),
      setHovered: (h) => (hover[name] = h),
    });
  }
  const send = (event: string, payload: unknown) => core.transport.emit(event, payload);
  return { core, registry, hover, dropped, send };
}

const at = (x: number, y: number) => ({ x, y });

describe('file drop zones', () => {
  it('follow the drag in physical pixels, hover one zone at a time and take the paths of a drop', async () => {
    const { hover, dropped, send } = setUp();
    await Promise.resolve();
    await send(dragEnterEvent, { paths: ['/tmp/a.pdf'], position: at(300, 40) }); // page x 150: zone A
    expect(hover).toEqual({ a: true, b: false });
    await send(dragOverEvent, { position: at(500, 40) }); // page x 250: zone B
    expect(hover).toEqual({ a: false, b: true });
    await send(dragLeaveEvent, null);
    expect(hover).toEqual({ a: false, b: false });
    await send(dragOverEvent, { position: at(100, 40) });
    await send(dragDropEvent, { paths: ['/tmp/a.pdf', '/tmp/b.png'], position: at(100, 40) });
    expect(hover).toEqual({ a: false, b: false });
    expect(dropped).toEqual(['a /tmp/a.pdf,/tmp/b.png']);
  });

  it.each([
    ['no paths', { paths: [], position: at(100, 40) }],
    ['no position', { paths: ['/tmp/a.pdf'] }],
  ])('a drop with %s reaches no zone', async (_, payload) => {
    const { dropped, send } = setUp();
    await send(dragDropEvent, payload);
    expect(dropped).toEqual([]);
  });

  it('a zone taken away hears nothing more', async () => {
    const core = fakeTransport();
    const registry = createFileDropRegistry(() => core.transport, { isMac: false, pixelRatio: () => 1 });
    const onPaths = vi.fn();
    const remove = registry.register({ element: a, onPaths, setHovered: () => {} });
    remove();
    await core.transport.emit(dragDropEvent, { paths: ['/tmp/a.pdf'], position: at(10, 10) });
    expect(onPaths).not.toHaveBeenCalled();
  });

  it('subscribes once, and only inside the desktop shell', () => {
    const core = fakeTransport();
    const listen = vi.spyOn(core.transport, 'listen');
    const inShell = createFileDropRegistry(() => core.transport);
    inShell.register({ element: a, onPaths: () => {}, setHovered: () => {} });
    inShell.register({ element: b, onPaths: () => {}, setHovered: () => {} });
    expect(listen.mock.calls.map((c) => c[0]).sort()).toEqual([dragDropEvent, dragEnterEvent, dragLeaveEvent, dragOverEvent].sort());
    listen.mockClear();
    const outside = createFileDropRegistry(() => undefined);
    outside.register({ element: a, onPaths: () => {}, setHovered: () => {} });
    expect(listen).not.toHaveBeenCalled();
  });

  it.each([
    [false, 2, at(300, 90), at(150, 45)],
    [false, 1.5, at(300, 90), at(200, 60)],
    [true, 2, at(300, 90), at(300, 90)],
  ])('an event position on a Mac=%s screen at ratio %s becomes page coordinates', (isMac, ratio, physical, page) => {
    expect(pagePoint(physical, { isMac, pixelRatio: () => ratio })).toEqual(page);
  });
});
