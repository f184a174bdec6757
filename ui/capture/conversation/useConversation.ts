// The conversation hook: the state machine of the reducer plus the replies it
// asks the reply source for, which come back as events for their own turn.

import { useCallback, useMemo, useRef, useState } from 'react';
import type { CaptureAttachment } from '../../shared/captureSession/types';
import { conversationHistory, conversationReducer, initialConversation, type ConversationEvent } from './conversationReducer';
import { seedBackend as makeSeedBackend, type SeedBackend } from './seedBackend';
import { seedQuestionsOf } from './stages';
import type { ConversationState, QuestionAnswer, Stage, Turn } from './types';

export const replyFailedText = '暂时连不上，稍后重试';

export interface Conversation {
  state: ConversationState;
  stateRef: { readonly current: ConversationState };
  ask(text: string, attachments: CaptureAttachment[], quotes: string[]): boolean;
  retry(turnId: string): void;
  decide(turnId: string, decision: 'confirm' | 'cancel'): void;
  answerQuestion(questionId: string, answer: QuestionAnswer): void;
  pageQuestion(delta: number): void;
  cancelQuestions(): void;
  goPrev(): void;
  goNext(): void;
  startNew(): void;
}

const failureText = (failure: unknown) => {
  const message = failure instanceof Error ? failure.message : typeof failure === 'string' ? failure : '';
  return message !== '' ? message : replyFailedText;
};

let turnsMade = 0;

export function useConversation(props: { onStage?: (stage: Stage, turnId: string) => void; backend?: SeedBackend } = {}): Conversation {
  const onStageRef = useRef(props.onStage);
  onStageRef.current = props.onStage;
  const ownBackend = useRef<SeedBackend | null>(null);
  const backend = () => props.backend ?? (ownBackend.current ??= makeSeedBackend());

  const stateRef = useRef<ConversationState>(initialConversation);
  const [state, setState] = useState<ConversationState>(initialConversation);

  const dispatch = useCallback((event: ConversationEvent): boolean => {
    const next = conversationReducer(stateRef.current, event);
    if (next === stateRef.current) return false;
    stateRef.current = next;
    setState(next);
    return true;
  }, []);

  const asking = () => stateRef.current.turns.find((t) => t.status === 'asking');

  const settleReply = (turnId: string, reply: Promise<{ reply: string; stage?: Stage }>) => {
    reply.then(
      ({ reply: text, stage }) => {
        if (!dispatch({ type: 'answered', turnId, reply: text, stage })) return;
        const turn = stateRef.current.turns.find((t) => t.id === turnId);
        if (turn?.stage) onStageRef.current?.(turn.stage, turnId);
      },
      (failure: unknown) => dispatch({ type: 'failed', turnId, error: failureText(failure) }),
    );
  };

  const askBackend = (turn: Turn, before: readonly Turn[]) =>
    settleReply(
      turn.id,
      backend().ask({ history: conversationHistory(before), text: turn.utterance, attachments: turn.attachments, quotes: turn.quotes }),
    );

  const cancelAsking = () => {
    const turn = asking();
    if (!turn) return;
    if (turn.stage?.kind === 'questions') backend().forgetRound(turn.stage.roundId);
    dispatch({ type: 'cancelled', turnId: turn.id });
  };

  const ask = (text: string, attachments: CaptureAttachment[], quotes: string[]): boolean => {
    const utterance = text.trim();
    if (utterance === '' || stateRef.current.turns.some((t) => t.status === 'thinking')) return false;
    cancelAsking();
    const before = stateRef.current.turns;
    turnsMade += 1;
    const turn: Turn = {
      id: `turn-${turnsMade}`,
      utterance,
      attachments: [...attachments],
      quotes: [...quotes],
      reply: '',
      status: 'thinking',
      error: null,
      answers: {},
      questionIndex: 0,
    };
    dispatch({ type: 'asked', turn });
    askBackend(turn, before);
    return true;
  };

  const retry = (turnId: string) => {
    const turns = stateRef.current.turns;
    const index = turns.findIndex((t) => t.id === turnId);
    const turn = turns[index];
    if (!turn || turn.status !== 'failed') return;
    dispatch({ type: 'retried', turnId });
    askBackend(turn, turns.slice(0, index));
  };

  const answerQuestion = (questionId: string, answer: QuestionAnswer) => {
    const turn = asking();
    if (!turn || !dispatch({ type: 'questionAnswered', turnId: turn.id, questionId, answer })) return;
    const now = stateRef.current.turns.find((t) => t.id === turn.id)!;
    const questions = seedQuestionsOf(now);
    if (now.stage?.kind !== 'questions' || questions.some((q) => !now.answers[q.id])) return;
    dispatch({ type: 'submitted', turnId: turn.id });
    const answers = questions.map((q) => ({ questionId: q.id, answer: now.answers[q.id]! }));
    settleReply(turn.id, backend().answerRound(now.stage.roundId, answers));
  };

  const pageQuestion = (delta: number) => {
    const turn = asking();
    if (turn) dispatch({ type: 'questionPaged', turnId: turn.id, delta });
  };

  const startNew = () => {
    cancelAsking();
    dispatch({ type: 'cleared' });
  };

  const latest = useRef({ ask, retry, answerQuestion, pageQuestion, cancelAsking, startNew });
  latest.current = { ask, retry, answerQuestion, pageQuestion, cancelAsking, startNew };

  return useMemo(
    () => ({
      state,
      stateRef,
      ask: (text, attachments, quotes) => latest.current.ask(text, attachments, quotes),
      retry: (turnId) => latest.current.retry(turnId),
      decide: (turnId, decision) => void dispatch({ type: 'decided', turnId, decision }),
      answerQuestion: (questionId, answer) => latest.current.answerQuestion(questionId, answer),
      pageQuestion: (delta) => latest.current.pageQuestion(delta),
      cancelQuestions: () => latest.current.cancelAsking(),
      goPrev: () => void dispatch({ type: 'viewedPrev' }),
      goNext: () => void dispatch({ type: 'viewedNext' }),
      startNew: () => latest.current.startNew(),
    }),
    [state, dispatch],
  );
}
