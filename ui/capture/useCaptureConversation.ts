// The panel's conversation and what the main window hears of it: a new
// proposal goes to the main window and replaces an undecided one, a filter
// goes there too, and each decision follows its proposal.

import type { Stage, Turn } from './conversation/types';
import { isUndecidedProposal } from './conversation/stages';
import { useConversation, type Conversation } from './conversation/useConversation';
import { tellMainWindow, toMainWindow } from './mainWindowTraces';

export interface CaptureConversation {
  conversation: Conversation;
  decide(turn: Turn, decision: 'confirm' | 'cancel'): void;
  /** Cancels the undecided proposal, if any, and starts afresh. */
  startNew(): void;
}

export function useCaptureConversation(): CaptureConversation {
  // A new proposal replaces an undecided one: the main window withdraws the
  // old one by itself, so its turn is only marked here.
  const onStage = (stage: Stage, turnId: string) => {
    if (stage.kind === 'proposal') {
      for (const turn of conversation.stateRef.current.turns) {
        if (turn.id !== turnId && isUndecidedProposal(turn)) conversation.decide(turn.id, 'cancel');
      }
      toMainWindow({ kind: 'proposal', roundId: stage.roundId, items: stage.items });
    } else if (stage.kind === 'filter') {
      toMainWindow({ kind: 'filter', intent: stage.intent });
    }
  };
  const conversation: Conversation = useConversation({ onStage });

  const decide = (turn: Turn, decision: 'confirm' | 'cancel') => {
    if (turn.stage?.kind !== 'proposal') return;
    conversation.decide(turn.id, decision);
    tellMainWindow({ kind: 'decision', roundId: turn.stage.roundId, decision });
  };

  const startNew = () => {
    const open = conversation.stateRef.current.turns.find(isUndecidedProposal);
    if (open?.stage?.kind === 'proposal') tellMainWindow({ kind: 'decision', roundId: open.stage.roundId, decision: 'cancel' });
    conversation.startNew();
  };

  return { conversation, decide, startNew };
}
