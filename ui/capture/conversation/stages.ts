// Small readers of a turn's stage.

import type { Question, Turn } from './types';

/** The questions a turn asks; none unless its stage is a questions stage. */
export function seedQuestionsOf(turn: Turn): Question[] {
  return turn.stage?.kind === 'questions' ? turn.stage.questions : [];
}

/** An answered proposal turn the person has not decided yet. */
export function isUndecidedProposal(turn: Turn): boolean {
  return turn.status === 'answered' && turn.stage?.kind === 'proposal' && !turn.decision;
}
