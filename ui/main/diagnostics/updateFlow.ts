// The update panel's flow: check, download and install, relaunch.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { FoundUpdate, UpdateSource } from './updateSource';
import { updateErrorText } from './updateTexts';

export type UpdateFlowState =
  | { kind: 'idle' }
  | { kind: 'checking' }
  | { kind: 'current' }
  | { kind: 'available'; version: string; notes: string | null }
  | { kind: 'downloading'; version: string; downloaded: number; total: number | null }
  | { kind: 'ready-to-relaunch'; version: string }
  | { kind: 'error'; message: string };

export interface UpdateFlow {
  state: UpdateFlowState;
  check(): Promise<void>;
  download(): Promise<void>;
  relaunch(): Promise<void>;
}

export function useUpdateFlow(source: UpdateSource): UpdateFlow {
  const [state, setState] = useState<UpdateFlowState>({ kind: 'idle' });
  const found = useRef<FoundUpdate | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const show = useCallback((next: UpdateFlowState) => {
    if (mounted.current) setState(next);
  }, []);

  const check = useCallback(async () => {
    show({ kind: 'checking' });
    try {
      const update = await source.check();
      found.current = update;
      show(update ? { kind: 'available', version: update.version, notes: update.notes } : { kind: 'current' });
    } catch (error) {
      show({ kind: 'error', message: updateErrorText(error) });
    }
  }, [source, show]);

  const download = useCallback(async () => {
    const update = found.current;
    if (!update) return;
    show({ kind: 'downloading', version: update.version, downloaded: 0, total: null });
    try {
      await update.downloadAndInstall(({ downloaded, total }) =>
        show({ kind: 'downloading', version: update.version, downloaded, total }),
      );
      show({ kind: 'ready-to-relaunch', version: update.version });
    } catch (error) {
      show({ kind: 'error', message: updateErrorText(error) });
    }
  }, [show]);

  const relaunch = useCallback(async () => {
    try {
      await source.relaunch();
    } catch (error) {
      show({ kind: 'error', message: updateErrorText(error) });
    }
  }, [source, show]);

  return { state, check, download, relaunch };
}
