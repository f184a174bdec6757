// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it, vi } from 'vitest';
import { dragDropEvent, dragEnterEvent, dragLeaveEvent } from '../../shared/client';
import { fakeTransport } from '../../tests/fakeTransport';
import { FileDropZone, fileDropHint } from './fileDropZone';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('FileDropZone', () => {
  it('shows its hint while files hover it, hands over a drop and keeps the browser from opening files', async () => {
    const shell = fakeTransport();
    window.__TOLVIK__ = shell.transport;
    const container = document.createElement('div');
    document.body.append(container);
    const root = createRoot(container);
    const onPaths = vi.fn();
    await act(async () =>
      root.render(
        <FileDropZone onPaths={onPaths}>
          <p className="card">报销单</p>
        </FileDropZone>,
      ),
    );
    const card = container.querySelector('.card')!;
    document.elementFromPoint = () => card;
    const hint = () => container.querySelector('.file-drop-hint')?.textContent ?? null;

    await act(async () => shell.transport.emit(dragEnterEvent, { paths: ['/tmp/a.pdf'], position: { x: 20, y: 10 } }));
    expect(hint()).toBe(fileDropHint);
    await act(async () => shell.transport.emit(dragLeaveEvent, null));
    expect(hint()).toBeNull();
    await act(async () => shell.transport.emit(dragDropEvent, { paths: ['/tmp/a.pdf'], position: { x: 20, y: 10 } }));
    expect(onPaths).toHaveBeenCalledWith(['/tmp/a.pdf']);

    const zone = container.querySelector('.file-drop-zone')!;
    const withFiles = new Event('dragover', { bubbles: true, cancelable: true });
    Object.defineProperty(withFiles, 'dataTransfer', { value: { types: ['Files'] } });
    zone.dispatchEvent(withFiles);
    expect(withFiles.defaultPrevented).toBe(true);

    await act(async () => root.unmount());
    await shell.transport.emit(dragDropEvent, { paths: ['/tmp/b.pdf'], position: { x: 20, y: 10 } });
    expect(onPaths).toHaveBeenCalledTimes(1);
    delete window.__TOLVIK__;
    container.remove();
  });
});
