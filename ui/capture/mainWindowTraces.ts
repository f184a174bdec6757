// What the capture panel tells the main window (proposals, filters, places
// to locate and decisions), as agent traces sent one after the other.

import { emitAgentTrace, type AgentTrace } from '../shared/agentTracePayload';
import { captureWindowCommands } from './captureWindowCommands';

// Payloads leave in the order they were made: a decision must never reach
// the main window before the proposal it decides, which still waits for the
// main window to come forward.
let traceQueue: Promise<void> = Promise.resolve();

function sendInTurn(work: () => Promise<void>): void {
  traceQueue = traceQueue.then(work, work);
}

/** Brings the main window forward, then tells it; failures are ignored. */
export function toMainWindow(payload: AgentTrace): void {
  sendInTurn(async () => {
    await captureWindowCommands.focusMainWindow();
    await emitAgentTrace(payload);
  });
}

export function tellMainWindow(payload: AgentTrace): void {
  sendInTurn(() => emitAgentTrace(payload));
}
