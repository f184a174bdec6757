// Files dragged from the desktop onto the page. The desktop shell reports a
// file drag over its webview as four events with the pointer's position;
// the page finds the registered zone under that point and hands it the
// dropped paths. Outside the desktop shell there are no such events and no
// zone ever fires.

import { dragDropEvent, dragEnterEvent, dragLeaveEvent, dragOverEvent, type DragPosition } from '../../../shared/client';
import type { Transport } from '../../../shared/transport';

interface DragPayload {
  paths?: unknown;
  position?: Partial<DragPosition>;
}

export interface FileDropZoneEntry {
  element: Element;
  onPaths(paths: string[]): void;
  setHovered(hovered: boolean): void;
}

/** Where the page is shown: macOS reports page points, elsewhere physical pixels. */
export interface PageScreen {
  isMac: boolean;
  pixelRatio(): number;
}

export const browserScreen: PageScreen = {
  isMac: typeof navigator !== 'undefined' && /Macintosh|Mac OS X/.test(navigator.userAgent),
  pixelRatio: () => window.devicePixelRatio || 1,
};

/** An event position in the page's own coordinates. */
export function pagePoint(position: DragPosition, screen: PageScreen): DragPosition {
  if (screen.isMac) return position;
  const ratio = screen.pixelRatio();
  return { x: position.x / ratio, y: position.y / ratio };
}

const pathsOf = (payload: DragPayload | null): string[] =>
  Array.isArray(payload?.paths) ? payload.paths.filter((p): p is string => typeof p === 'string' && p !== '') : [];

export function createFileDropRegistry(shell: () => Transport | undefined, screen: PageScreen = browserScreen) {
  // By element, so that finding the zone under the pointer is one look-up per ancestor.
  const zones = new Map<Element, FileDropZoneEntry>();
  let hovered: FileDropZoneEntry | null = null;
  let subscribed = false;

  /** The registered zone met first walking up from the element at the point. */
  function zoneAt(payload: DragPayload | null): FileDropZoneEntry | null {
    const x = Number(payload?.position?.x);
    const y = Number(payload?.position?.y);
    if (!Number.isFinite(x) || !Number.isFinite(y)) return null;
    const point = pagePoint({ x, y }, screen);
    for (let el = document.elementFromPoint(point.x, point.y); el !== null; el = el.parentElement) {
      const zone = zones.get(el);
      if (zone) return zone;
    }
    return null;
  }

  // Only the zone left and the zone entered hear of a move.
  const hoverOnly = (chosen: FileDropZoneEntry | null) => {
    if (chosen === hovered) return;
    hovered?.setHovered(false);
    hovered = chosen;
    chosen?.setHovered(true);
  };

  const handlers: Record<string, (payload: DragPayload | null) => void> = {
    [dragEnterEvent]: (payload) => hoverOnly(zoneAt(payload)),
    [dragOverEvent]: (payload) => hoverOnly(zoneAt(payload)),
    [dragLeaveEvent]: () => hoverOnly(null),
    [dragDropEvent]: (payload) => {
      const zone = zoneAt(payload);
      hoverOnly(null);
      const paths = pathsOf(payload);
      if (zone && paths.length > 0) zone.onPaths(paths);
    },
  };

  function subscribe(): void {
    const transport = shell();
    if (subscribed || !transport) return;
    subscribed = true;
    for (const [name, handle] of Object.entries(handlers)) {
      // A listen the shell refuses leaves the zones without file drops.
      transport.listen(name, (event) => handle(event.payload as DragPayload | null)).catch(() => {});
    }
  }

  return {
    /** Adds a zone (in place of one registered before for the same element); returns its removal. */
    register(zone: FileDropZoneEntry): () => void {
      const before = zones.get(zone.element);
      if (before && before === hovered) hoverOnly(null);
      zones.set(zone.element, zone);
      subscribe();
      return () => {
        if (zones.get(zone.element) === zone) zones.delete(zone.element);
        if (hovered === zone) hovered = null;
        zone.setHovered(false);
      };
    },
  };
}

export type FileDropRegistry = ReturnType<typeof createFileDropRegistry>;

/** The page's one registry, over the desktop shell's bridge when there is one. */
export const fileDropRegistry: FileDropRegistry = createFileDropRegistry(() =>
  typeof window === 'undefined' ? undefined : window.__TOLVIK__,
);
