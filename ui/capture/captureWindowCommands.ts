// The panel's window commands. Each waits for its command and ignores any
// failure: the panel works the same whether or not the window obeyed.

import { commandClient } from '../shared/client';

async function quietly(call: () => Promise<unknown>): Promise<void> {
  try {
    await call();
  } catch {
    // A failed window command changes nothing the page shows.
  }
}

export const captureWindowCommands = {
  hide: () => quietly(() => commandClient.hideCaptureWindow()),
  show: () => quietly(() => commandClient.showCaptureWindow()),
  grabSelection: () => quietly(() => commandClient.grabSelection()),
  focusMainWindow: () => quietly(() => commandClient.focusMainWindow()),
  resize: (width: number, height: number) => quietly(() => commandClient.resizeCaptureWindow(width, height)),
};
