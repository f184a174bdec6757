// A place on the page that takes files dragged from the desktop.

import { useCallback, useEffect, useRef, useState, type DragEvent, type ReactNode } from 'react';
import { fileDropRegistry, type FileDropRegistry } from './fileDropRegistry';
import './fileDrop.css';

export const fileDropHint = '放开就挂到这条上';

/**
 * Registers the element given to `ref` as a file drop zone while it is
 * mounted; `hovered` is true while dragged files are over it.
 */
export function useFileDropZone(onPaths: (paths: string[]) => void, registry: FileDropRegistry = fileDropRegistry) {
  const [element, setElement] = useState<Element | null>(null);
  const [hovered, setHovered] = useState(false);
  const latest = useRef(onPaths);
  latest.current = onPaths;

  useEffect(() => {
    if (!element) return;
    return registry.register({ element, onPaths: (paths) => latest.current(paths), setHovered });
  }, [element, registry]);

  const ref = useCallback((node: Element | null) => setElement(node), []);
  return { ref, hovered };
}

const carriesFiles = (event: DragEvent) => [...event.dataTransfer.types].includes('Files');
const keepFromBrowser = (event: DragEvent) => {
  if (carriesFiles(event)) event.preventDefault();
};

/** Wraps a record's card so files dropped on it reach `onPaths`. */
export function FileDropZone({
  onPaths,
  className,
  children,
}: {
  onPaths: (paths: string[]) => void;
  className?: string;
  children: ReactNode;
}) {
  const zone = useFileDropZone(onPaths);
  const classes = ['file-drop-zone', className, zone.hovered ? 'file-drop-hover' : ''].filter(Boolean).join(' ');
  return (
    <div ref={zone.ref} className={classes} onDragOver={keepFromBrowser} onDrop={keepFromBrowser}>
      {children}
      {zone.hovered && <div className="file-drop-hint">{fileDropHint}</div>}
    </div>
  );
}
