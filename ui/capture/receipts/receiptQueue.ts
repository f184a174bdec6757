// The receipts shown in the capture panel and the answer to the last
// question, kept in arrival order over the scripted agent. A request in
// flight shows as a placeholder receipt until its answer replaces it.

import type { AgentAdapter, ConfirmRequest } from './adapter';
import type { AgentAnswer, FieldLock, Receipt } from '../../shared/agentScenarios/types';

export interface ReceiptQueueState {
  receipts: Receipt[];
  answer: AgentAnswer | null;
  lastSentence: string;
  lastAuto: boolean;
}

export interface ReceiptQueue {
  getState(): ReceiptQueueState;
  subscribe(listener: () => void): () => void;
  submit(sentence: string, auto: boolean): Promise<void>;
  revise(opId: string, sentence: string, fieldLocks: FieldLock[]): Promise<void>;
  ask(question: string): Promise<void>;
  confirm(opId: string, request: ConfirmRequest): Promise<void>;
  undo(undoToken: string): Promise<void>;
  discard(opId: string): void;
  retry(opId: string): Promise<void>;
  clear(): void;
}

export function placeholderReceipt(sentence: string): Receipt {
  return { opId: `pending_${sentence}`, revision: 1, tier: 'T1', status: 'analyzing', verb: sentence, entities: [] };
}

export function receiptQueue(adapter: AgentAdapter): ReceiptQueue {
  let state: ReceiptQueueState = { receipts: [], answer: null, lastSentence: '', lastAuto: false };
  const listeners = new Set<() => void>();
  // Answers to requests made before the last clear belong to a scenario that is gone.
  let generation = 0;

  const set = (next: Partial<ReceiptQueueState>) => {
    state = { ...state, ...next };
    for (const listener of listeners) listener();
  };

  const without = (receipts: Receipt[], opId: string) => receipts.filter((r) => r.opId !== opId);

  const replace = (receipt: Receipt) => {
    const at = state.receipts.findIndex((r) => r.opId === receipt.opId);
    if (at < 0) set({ receipts: [...state.receipts, receipt] });
    else set({ receipts: state.receipts.map((r, i) => (i === at ? receipt : r)) });
  };

  /** Runs a request; a refused one leaves the queue as it was. */
  const settle = async <T>(request: Promise<T>, apply: (value: T) => void, onRefused?: () => void) => {
    const mine = generation;
    try {
      const value = await request;
      if (mine === generation) apply(value);
    } catch {
      if (mine === generation) onRefused?.();
    }
  };

  const submit = async (sentence: string, auto: boolean) => {
    const placeholder = placeholderReceipt(sentence);
    set({
      receipts: [...without(state.receipts, placeholder.opId), placeholder],
      answer: null,
      lastSentence: sentence,
      lastAuto: auto,
    });
    await settle(
      adapter.submit({ utterance: sentence, autoEnabled: auto }),
      (receipts) => set({ receipts: [...without(state.receipts, placeholder.opId), ...receipts] }),
      () => set({ receipts: without(state.receipts, placeholder.opId) }),
    );
  };

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    submit,
    async revise(opId, sentence, fieldLocks) {
      await settle(
        adapter.submit({ utterance: sentence, autoEnabled: state.lastAuto, opId, fieldLocks }),
        (receipts) => receipts.forEach(replace),
      );
    },
    async ask(question) {
      const placeholder = placeholderReceipt(question);
      set({ receipts: [...without(state.receipts, placeholder.opId), placeholder], answer: null });
      await settle(
        adapter.query({ question }),
        (answer) => set({ receipts: without(state.receipts, placeholder.opId), answer }),
        () => set({ receipts: without(state.receipts, placeholder.opId) }),
      );
    },
    async confirm(opId, request) {
      await settle(adapter.confirm(opId, request), replace);
    },
    async undo(undoToken) {
      await settle(adapter.undo({ undoToken }), replace);
    },
    discard(opId) {
      set({ receipts: without(state.receipts, opId) });
    },
    async retry(opId) {
      set({ receipts: without(state.receipts, opId) });
      await submit(state.lastSentence, state.lastAuto);
    },
    clear() {
      generation += 1;
      set({ receipts: [], answer: null });
    },
  };
}
