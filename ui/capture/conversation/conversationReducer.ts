// The conversation as a pure state machine. Every event names its turn by
// id and changes nothing unless that turn is in the status it expects, so a
// late reply never lands on a turn the person has moved past.

import { seedQuestionsOf } from './stages';
import type { ConversationState, HistoryMessage, QuestionAnswer, Stage, Turn } from './types';

export const initialConversation: ConversationState = { turns: [], viewIndex: 0 };

export type ConversationEvent =
  | { type: 'asked'; turn: Turn }
  | { type: 'answered'; turnId: string; reply: string; stage?: Stage }
  | { type: 'decided'; turnId: string; decision: 'confirm' | 'cancel' }
  | { type: 'failed'; turnId: string; error: string }
  | { type: 'retried'; turnId: string }
  | { type: 'questionAnswered'; turnId: string; questionId: string; answer: QuestionAnswer }
  | { type: 'questionPaged'; turnId: string; delta: number }
  | { type: 'submitted'; turnId: string }
  | { type: 'cancelled'; turnId: string }
  | { type: 'viewedPrev' }
  | { type: 'viewedNext' }
  | { type: 'cleared' };

function withTurn(s: ConversationState, turnId: string, change: (turn: Turn) => Turn | null): ConversationState {
  const index = s.turns.findIndex((t) => t.id === turnId);
  const turn = s.turns[index];
  if (!turn) return s;
  const next = change(turn);
  if (!next || next === turn) return s;
  const turns = [...s.turns];
  turns[index] = next;
  return { ...s, turns };
}

/** A questions stage without questions counts as no stage. */
function usableStage(stage: Stage | undefined): Stage | undefined {
  if (stage?.kind === 'questions' && stage.questions.length === 0) return undefined;
  return stage;
}

export function conversationReducer(s: ConversationState, e: ConversationEvent): ConversationState {
  switch (e.type) {
    case 'asked':
      return { turns: [...s.turns, e.turn], viewIndex: s.turns.length };
    case 'answered':
      return withTurn(s, e.turnId, (t) => {
        if (t.status !== 'thinking') return null;
        const stage = usableStage(e.stage);
        const base: Turn = { ...t, reply: e.reply, answers: {}, questionIndex: 0, status: stage?.kind === 'questions' ? 'asking' : 'answered' };
        if (stage) base.stage = stage;
        else delete base.stage;
        return base;
      });
    case 'decided':
      return withTurn(s, e.turnId, (t) =>
        t.status === 'answered' && t.stage?.kind === 'proposal' && !t.decision ? { ...t, decision: e.decision } : null,
      );
    case 'failed':
      return withTurn(s, e.turnId, (t) => (t.status === 'thinking' ? { ...t, status: 'failed', error: e.error } : null));
    case 'retried':
      return withTurn(s, e.turnId, (t) => (t.status === 'failed' ? { ...t, status: 'thinking', error: null } : null));
    case 'questionAnswered':
      return withTurn(s, e.turnId, (t) => {
        const questions = seedQuestionsOf(t);
        const position = questions.findIndex((q) => q.id === e.questionId);
        if (t.status !== 'asking' || position < 0) return null;
        // Answers to the questions after this one are dropped.
        const answers: Record<string, QuestionAnswer> = {};
        for (const q of questions.slice(0, position)) {
          const kept = t.answers[q.id];
          if (kept) answers[q.id] = kept;
        }
        answers[e.questionId] = e.answer;
        const open = questions.findIndex((q) => !answers[q.id]);
        return { ...t, answers, questionIndex: open < 0 ? t.questionIndex : open };
      });
    case 'questionPaged':
      return withTurn(s, e.turnId, (t) => {
        const index = t.questionIndex + e.delta;
        if (t.status !== 'asking' || index < 0 || index >= seedQuestionsOf(t).length) return null;
        return { ...t, questionIndex: index };
      });
    case 'submitted':
      return withTurn(s, e.turnId, (t) => (t.status === 'asking' ? { ...t, status: 'thinking' } : null));
    case 'cancelled':
      return withTurn(s, e.turnId, (t) => (t.status === 'asking' ? { ...t, status: 'cancelled' } : null));
    case 'viewedPrev':
      return s.viewIndex > 0 ? { ...s, viewIndex: s.viewIndex - 1 } : s;
    case 'viewedNext':
      return s.viewIndex < s.turns.length - 1 ? { ...s, viewIndex: s.viewIndex + 1 } : s;
    case 'cleared':
      return initialConversation;
  }
}

function answerLabel(turn: Turn, questionId: string, answer: QuestionAnswer): string {
  if (answer.kind === 'custom') return answer.text;
  if (answer.kind === 'skipped') return '（跳过）';
  const question = seedQuestionsOf(turn).find((q) => q.id === questionId);
  return question?.options.find((o) => o.id === answer.optionId)?.label ?? answer.optionId;
}

/** What the conversation so far tells the reply source. */
export function conversationHistory(turns: readonly Turn[]): HistoryMessage[] {
  const messages: HistoryMessage[] = [];
  for (const turn of turns) {
    if (turn.status === 'answered') {
      messages.push({ role: 'user', content: turn.utterance }, { role: 'assistant', content: turn.reply });
      continue;
    }
    if (turn.status !== 'cancelled') continue;
    const questions = seedQuestionsOf(turn);
    const answered = questions.filter((q) => turn.answers[q.id]);
    if (answered.length === 0) continue;
    messages.push(
      { role: 'user', content: turn.utterance },
      { role: 'assistant', content: [turn.reply, ...questions.map((q) => `- ${q.title}`)].join('\n') },
      { role: 'user', content: answered.map((q) => `- ${q.title} → ${answerLabel(turn, q.id, turn.answers[q.id]!)}`).join('\n') },
    );
  }
  return messages;
}
