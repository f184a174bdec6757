// What the capture panel tells the main window, as the payload of one page
// event sent to every window. The capture page sends it; the main window's
// agent bridge acts on it.

import { emit } from './transport';
import { agentTraceEvent, backendEventListener, type AgentTrace } from './client';

export type { AgentTrace, JumpTarget, ProposalItem, ProposalKind } from './client';

/** Sends a payload to every window; a failure to send changes nothing here. */
export async function emitAgentTrace(payload: AgentTrace): Promise<void> {
  try {
    await emit(agentTraceEvent, payload);
  } catch {
    // The conversation goes on whether or not the main window heard it.
  }
}

/** Hands every payload to `handler` while the calling component is mounted. */
export function onAgentTrace(handler: (payload: AgentTrace) => void): void {
  backendEventListener(agentTraceEvent, (payload) => {
    if (typeof payload === 'object' && payload !== null && typeof payload.kind === 'string') handler(payload);
  });
}
