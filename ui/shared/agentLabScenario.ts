// The agent lab's scenario event: the main window picks a scenario and the
// capture panel plays it with the lab's controls.

import { agentLabScenarioEvent, backendEventListener, type AgentLabScenarioPayload, type LabControls } from './client';
import { emit } from './transport';

export type { AgentLabScenarioPayload, LabControls } from './client';

export const defaultLabControls: LabControls = {
  delayMs: 600,
  failNext: false,
  inboxTimeoutMs: 0,
  pillDismissMs: 0,
  highlightMs: 0,
  previewCount: 0,
  undoExpired: false,
  reducedMotion: false,
};

/** Sends a scenario to every window; a failure to send is ignored. */
export async function emitAgentLabScenario(payload: AgentLabScenarioPayload): Promise<void> {
  try {
    await emit(agentLabScenarioEvent, payload);
  } catch {
    // The lab goes on whether or not the panel heard it.
  }
}

/** Listens for scenarios while the calling component is mounted. */
export function onAgentLabScenario(handler: (payload: AgentLabScenarioPayload) => void): void {
  backendEventListener(agentLabScenarioEvent, handler);
}
