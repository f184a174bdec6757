// A place on the page that takes files dragged from the desktop.

import { useCallback, useRef, useState, type DragEvent, type HTMLAttributes, type ReactNode } from 'react';
import { fileDropRegistry, type FileDropRegistry } from './fileDropRegistry';
import './fileDrop.css';

export const fileDropHint = '放开就挂到这条上';

/**
 * Registers the element given to `ref` as a file drop zone while it is
 * attached; `hovered` is true while dragged files are over it. The zone is
 * registered by the ref itself, so mounting one renders nothing again.
 */
export function useFileDropZone(onPaths: (paths: string[]) => void, registry: FileDropRegistry = fileDropRegistry) {
  const [hovered, setHovered] = useState(false);
  const latest = useRef(onPaths);
  latest.current = onPaths;
  const ref = useCallback(
    (element: Element | null) => {
      if (!element) return;
      return registry.register({ element, onPaths: (paths) => latest.current(paths), setHovered });
    },
    [registry],
  );
  return { ref, hovered };
}

const carriesFiles = (event: DragEvent) => [...event.dataTransfer.types].includes('Files');
/** For a zone's drag over and drop: files dropped there are the page's, not the browser's to open. */
export const keepFilesFromBrowser = (event: DragEvent) => {
  if (carriesFiles(event)) event.preventDefault();
};

/** The class names of a zone's element, hovered or not. */
export const fileDropClasses = (hovered: boolean, className?: string) =>
  ['file-drop-zone', className, hovered ? 'file-drop-hover' : ''].filter(Boolean).join(' ');

/** What a hovered zone shows over its content. */
export const FileDropHint = () => <div className="file-drop-hint">{fileDropHint}</div>;

/**
 * Wraps content so files dropped on it reach `onPaths`. Its hover is its own
 * state, so the content is not drawn again while files pass over it.
 */
export function FileDropZone({
  onPaths,
  className,
  children,
  ...handlers
}: {
  onPaths: (paths: string[]) => void;
  className?: string;
  children: ReactNode;
} & Pick<HTMLAttributes<HTMLDivElement>, 'onContextMenu' | 'onPointerDown'>) {
  const zone = useFileDropZone(onPaths);
  return (
    <div
      ref={zone.ref}
      className={fileDropClasses(zone.hovered, className)}
      {...handlers}
      onDragOver={keepFilesFromBrowser}
      onDrop={keepFilesFromBrowser}
    >
      {children}
      {zone.hovered && <FileDropHint />}
    </div>
  );
}
