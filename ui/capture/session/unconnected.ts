// What the page runs with until an analyser and a dictation engine are
// connected: every request fails, and the capsule says it could not reach
// them. Nothing is pretended.

import type { CaptureAdapter, CaptureSpeech } from './types';

const notConnected = (what: string) => Promise.reject(new Error(`no ${what} is connected to the capture page`));

export const unconnectedAnalyser: CaptureAdapter = {
  analyze: () => notConnected('analyser'),
  revise: () => notConnected('analyser'),
  confirm: () => notConnected('analyser'),
  undo: () => notConnected('analyser'),
};

export const unconnectedDictation: CaptureSpeech = {
  start: () => notConnected('dictation engine'),
  stop: () => {},
};
