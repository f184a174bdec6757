// The agent lab's scenario event: the main window picks a scenario and the
// capture panel plays it with the lab's controls.

import { useBackendEventListener } from './client';
import { emit } from './transport';

export const agentLabScenarioEvent = 'tolvik://agent-lab-scenario';

export interface LabControls {
  /** Wait before every answer of the scripted agent. */
  delayMs: number;
  /** Every request fails while set. */
  failNext: boolean;
  /** Proposed receipts left alone this long are given up; 0 is off. */
  inboxTimeoutMs: number;
  /** Pills of carried-out receipts disappear after this long; 0 is off. */
  pillDismissMs: number;
  /** How long the main window keeps the marks of an operation. */
  highlightMs: number;
  /** Entities a multi-entity receipt is fitted to; 0 is off. */
  previewCount: number;
  undoExpired: boolean;
  reducedMotion: boolean;
}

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

export interface AgentLabScenarioPayload {
  scenarioId: string;
  autoEnabled: boolean;
  controls: LabControls;
}

/** Sends a scenario to every window; a failure to send is ignored. */
export async function emitAgentLabScenario(payload: AgentLabScenarioPayload): Promise<void> {
  try {
    await emit(agentLabScenarioEvent, payload);
  } catch {
    // The lab goes on whether or not the panel heard it.
  }
}

/** Listens for scenarios while the calling component is mounted. */
export function useAgentLabScenario(handler: (payload: AgentLabScenarioPayload) => void): void {
  useBackendEventListener<AgentLabScenarioPayload>(agentLabScenarioEvent, handler);
}
