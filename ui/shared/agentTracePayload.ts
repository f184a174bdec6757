// What the capture panel tells the main window, as the payload of one page
// event sent to every window. The capture page sends it; the main window's
// agent bridge acts on it.

import { emit } from './transport';
import { useBackendEventListener } from './client';
import type { FilterIntent } from './filterIntent';

export const agentTraceEvent = 'tolvik://agent-trace';

export type ProposalKind = 'folder' | 'project' | 'task' | 'note' | 'event';

/** One object a reply proposes. */
export interface ProposalItem {
  /** "ghost-" and the item's position from 0. */
  key: string;
  kind: ProposalKind;
  title: string;
  /** Always "来源：本轮对话". */
  meta: string;
  /** For an event YYYY-MM-DDTHH:00:00 in local time, else null. */
  at: string | null;
}

export interface JumpTarget {
  view: 'project' | 'folder' | 'inbox' | 'calendar' | 'today';
  /** For a folder view, the folder's id. */
  projectId?: string;
  chips: { id: string; label: string }[];
}

export type AgentTrace =
  | { kind: 'proposal'; roundId: string; items: ProposalItem[] }
  | { kind: 'decision'; roundId: string; decision: 'confirm' | 'cancel' }
  | { kind: 'filter'; intent: FilterIntent }
  | { kind: 'locate'; query: string }
  | {
      kind: 'acted';
      opId: string;
      /** Epoch milliseconds. */
      at: number;
      verb: string;
      entities: { id: string; title: string }[];
      fadeMs?: number;
    }
  | { kind: 'jump'; target: JumpTarget; focusId: string | null };

/** Sends a payload to every window; a failure to send changes nothing here. */
export async function emitAgentTrace(payload: AgentTrace): Promise<void> {
  try {
    await emit(agentTraceEvent, payload);
  } catch {
    // The conversation goes on whether or not the main window heard it.
  }
}

/** Hands every payload to `handler` while the calling component is mounted. */
export function useAgentTrace(handler: (payload: AgentTrace) => void): void {
  useBackendEventListener<AgentTrace>(agentTraceEvent, (payload) => {
    if (typeof payload === 'object' && payload !== null && typeof payload.kind === 'string') handler(payload);
  });
}
