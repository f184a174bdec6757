// The self-update facility as the update panel sees it: the core's update
// commands, the download's progress events, and the shell's restart.

import { commandClient, unwrapResult, updateDownloadEvent, type DownloadEvent } from '../../shared/client';
import { listen } from '../../shared/transport';

export interface DownloadProgress {
  downloaded: number;
  total: number | null;
}

export interface FoundUpdate {
  version: string;
  notes: string | null;
  downloadAndInstall(onProgress: (progress: DownloadProgress) => void): Promise<void>;
}

export interface UpdateSource {
  check(): Promise<FoundUpdate | null>;
  relaunch(): Promise<void>;
}

/** Adds the facility's download events up and reports both figures after each one. */
export function progressCounter(onProgress: (progress: DownloadProgress) => void): (event: DownloadEvent) => void {
  let downloaded = 0;
  let total: number | null = null;
  return (event) => {
    if (event.event === 'Started') {
      downloaded = 0;
      total = event.contentLength ?? null;
    } else if (event.event === 'Progress') {
      downloaded += event.chunkLength;
    } else if (total !== null) {
      downloaded = total;
    }
    onProgress({ downloaded, total });
  };
}

interface ShellRestart {
  shell?: { restart(): Promise<void> };
}

export const coreUpdateSource: UpdateSource = {
  async check() {
    const found = await unwrapResult(commandClient.checkUpdate());
    if (!found) return null;
    return {
      version: found.version,
      notes: found.notes,
      async downloadAndInstall(onProgress) {
        const count = progressCounter(onProgress);
        // Listening first, so the download's first event is not missed.
        const stop = await listen<DownloadEvent>(updateDownloadEvent, (event) => count(event.payload));
        try {
          await unwrapResult(commandClient.downloadAndInstallUpdate(found.version));
        } finally {
          stop();
        }
      },
    };
  },
  async relaunch() {
    const shell = (window.__TOLVIK__ as ShellRestart | undefined)?.shell;
    if (!shell) throw new Error('no desktop shell: the page runs outside the application');
    await shell.restart();
  },
};
