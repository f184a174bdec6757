// The shapes of the capture conversation: turns, their stages, the
// clarifying questions and their answers. All of it lives in page memory.

import type { FilterIntent } from '../../shared/filterIntent';
import type { ProposalItem } from '../../shared/agentTracePayload';
import type { CaptureAttachment } from '../../shared/captureSession/types';

export interface QuestionOption {
  id: string;
  label: string;
}

export interface Question {
  id: string;
  title: string;
  options: QuestionOption[];
}

export type QuestionAnswer = { kind: 'option'; optionId: string } | { kind: 'custom'; text: string } | { kind: 'skipped' };

export type Stage =
  | { kind: 'questions'; roundId: string; questions: Question[] }
  | { kind: 'proposal'; roundId: string; items: ProposalItem[] }
  | { kind: 'filter'; intent: FilterIntent };

export type TurnStatus = 'thinking' | 'asking' | 'answered' | 'failed' | 'cancelled';

export interface Turn {
  /** "turn-<n>", counting from 1 for the page's life. */
  id: string;
  utterance: string;
  attachments: CaptureAttachment[];
  quotes: string[];
  /** Markdown; empty until answered. */
  reply: string;
  status: TurnStatus;
  error: string | null;
  stage?: Stage;
  answers: Record<string, QuestionAnswer>;
  questionIndex: number;
  decision?: 'confirm' | 'cancel';
}

export interface ConversationState {
  turns: Turn[];
  /** The turn shown. */
  viewIndex: number;
}

export interface HistoryMessage {
  role: 'user' | 'assistant';
  content: string;
}

export interface RoundAnswer {
  questionId: string;
  answer: QuestionAnswer;
}
