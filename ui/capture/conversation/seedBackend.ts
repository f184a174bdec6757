// The local reply source of the capture conversation. It stands where a chat
// service will answer: after a short wait it asks clarifying questions,
// proposes records, sets a list view or gives a fixed reply, and it keeps
// the open question rounds until they are answered or forgotten.

import type { CaptureAttachment } from '../../shared/captureSession/types';
import {
  cannedReply,
  filterReply,
  filterWords,
  parseCreateItems,
  parseFilterIntent,
  proposalReply,
  roundReply,
  seedQuestions,
} from './seedRules';
import type { HistoryMessage, RoundAnswer, Stage } from './types';

export const seedReplyMs = 900;

export const deliberateFailureText = '（演示）这一次是故意失败的——问题里带了「失败」两个字';
export const vanishedRoundText = '（演示）这一轮提问已经不在了，重新问一次吧';
export const askingReply = '这个我拿不准，先跟你确认几件事。';

export interface SeedQuestion {
  history: HistoryMessage[];
  text: string;
  attachments: CaptureAttachment[];
  quotes: string[];
}

export interface SeedReply {
  reply: string;
  stage?: Stage;
}

export interface SeedBackend {
  ask(question: SeedQuestion): Promise<SeedReply>;
  answerRound(roundId: string, answers: RoundAnswer[]): Promise<{ reply: string }>;
  forgetRound(roundId: string): void;
}

const wait = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

export function seedBackend(clock: () => Date = () => new Date()): SeedBackend {
  let rounds = 0;
  const open = new Map<string, string>();
  const nextRound = () => `round-${++rounds}`;

  return {
    async ask({ history, text, attachments, quotes }) {
      await wait(seedReplyMs);
      if (text.includes('失败')) throw new Error(deliberateFailureText);
      if (text.includes('问我')) {
        const roundId = nextRound();
        open.set(roundId, text);
        return { reply: askingReply, stage: { kind: 'questions', roundId, questions: seedQuestions } };
      }
      const items = parseCreateItems(text, clock());
      if (items) return { reply: proposalReply(items), stage: { kind: 'proposal', roundId: nextRound(), items } };
      if (filterWords.some((w) => text.includes(w))) {
        const intent = parseFilterIntent(text);
        if (intent) return { reply: filterReply(intent), stage: { kind: 'filter', intent } };
      }
      return { reply: cannedReply(text, history, quotes, attachments) };
    },
    async answerRound(roundId, answers) {
      await wait(seedReplyMs);
      if (!open.has(roundId)) throw new Error(vanishedRoundText);
      open.delete(roundId);
      return { reply: roundReply(answers) };
    },
    forgetRound(roundId) {
      open.delete(roundId);
    },
  };
}
