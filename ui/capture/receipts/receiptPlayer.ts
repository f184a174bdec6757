// Plays the agent lab's scenarios in the capture panel: stages the scenario
// it is sent, runs its requests through the scripted agent, and tells the
// main window what was carried out, given up or asked to be shown.

import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import type { AgentTrace } from '../../shared/agentTracePayload';
import { defaultLabControls, useAgentLabScenario, type LabControls } from '../../shared/agentLabScenario';
import { scriptedAgentAdapter, type ConfirmRequest } from './adapter';
import { entityTitle } from './entityText';
import { receiptQueue } from './receiptQueue';
import { findScenario } from '../../shared/agentScenarios/scenarios';
import { entityKey, type AgentAnswer, type AgentScenario, type CompositeAnswer, type Receipt } from '../../shared/agentScenarios/types';

export const givenUpVerb = '没处理，先放进 Inbox';

export interface ReceiptPlayerOptions {
  /** Sends a payload to the main window; failures are the sender's to ignore. */
  emitTrace: (trace: AgentTrace) => void;
  /** A scenario was staged: open the capsule with its sentence in the composer. */
  onStaged?: (utterance: string) => void;
}

export interface ReceiptPlayer {
  staged: AgentScenario | null;
  receipts: Receipt[];
  answer: AgentAnswer | null;
  composite: CompositeAnswer | null;
  controls: LabControls;
  waiting: Receipt | null;
  run(sentence?: string): boolean;
  noteFieldSetByHand(opId: string, field: string): void;
  jump(rowId?: string): void;
  takeUp(followUpId: string, sentence: string): void;
  ignoreProposal(id: string): void;
  confirm(opId: string, request: ConfirmRequest): void;
  undo(undoToken: string): void;
  discard(opId: string): void;
  retry(opId: string): void;
}

function actedTrace(receipt: Receipt, verb: string, fadeMs: number): AgentTrace {
  return {
    kind: 'acted',
    opId: receipt.opId,
    at: Date.now(),
    verb,
    entities: receipt.entities.map((entity) => ({ id: entityKey(entity.ref), title: entityTitle(entity) })),
    fadeMs,
  };
}

export function useReceiptPlayer(options: ReceiptPlayerOptions): ReceiptPlayer {
  const latest = useRef(options);
  latest.current = options;

  const [staged, setStaged] = useState<AgentScenario | null>(null);
  const [controls, setControls] = useState<LabControls>(defaultLabControls);
  const [auto, setAuto] = useState(false);
  const [ignored, setIgnored] = useState<ReadonlySet<string>>(new Set());
  const setByHand = useRef(new Map<string, Set<string>>());
  const reported = useRef(new Set<string>());

  // The adapter reads the scenario and controls in force when it answers.
  const stagedRef = useRef(staged);
  stagedRef.current = staged;
  const controlsRef = useRef(controls);
  controlsRef.current = controls;
  const autoRef = useRef(auto);
  autoRef.current = auto;

  const [queue] = useState(() => receiptQueue(scriptedAgentAdapter(() => stagedRef.current, () => controlsRef.current)));
  const state = useSyncExternalStore(queue.subscribe, queue.getState);

  const stage = useCallback(
    (scenario: AgentScenario) => {
      queue.clear();
      setByHand.current.clear();
      stagedRef.current = scenario;
      setStaged(scenario);
      latest.current.onStaged?.(scenario.utterance);
    },
    [queue],
  );

  useAgentLabScenario((payload) => {
    const scenario = payload && typeof payload.scenarioId === 'string' ? findScenario(payload.scenarioId) : null;
    if (scenario === null) return;
    const next = { ...defaultLabControls, ...(payload.controls ?? {}) };
    controlsRef.current = next;
    setControls(next);
    autoRef.current = payload.autoEnabled === true;
    setAuto(payload.autoEnabled === true);
    setIgnored(new Set());
    stage(scenario);
  });

  // Every operation carried out is told to the main window once.
  useEffect(() => {
    for (const receipt of state.receipts) {
      if (receipt.status !== 'executed' || reported.current.has(receipt.opId)) continue;
      reported.current.add(receipt.opId);
      latest.current.emitTrace(actedTrace(receipt, receipt.verb, controls.highlightMs));
    }
  }, [state.receipts, controls.highlightMs]);

  // Proposals left alone too long are given up; any change of the list starts every wait again.
  useEffect(() => {
    if (controls.inboxTimeoutMs <= 0) return;
    const timers = state.receipts
      .filter((receipt) => receipt.status === 'proposed')
      .map((receipt) =>
        setTimeout(() => {
          queue.discard(receipt.opId);
          latest.current.emitTrace(actedTrace(receipt, givenUpVerb, controlsRef.current.highlightMs));
        }, controls.inboxTimeoutMs),
      );
    return () => timers.forEach(clearTimeout);
  }, [state.receipts, controls.inboxTimeoutMs, queue]);

  const jumpWith = useCallback((answer: AgentAnswer | null, rowId: string | null) => {
    const target = answer?.jumpTarget;
    if (!target) return;
    latest.current.emitTrace({
      kind: 'jump',
      target: {
        view: target.view,
        ...(target.projectId !== undefined ? { projectId: target.projectId } : {}),
        chips: stagedRef.current?.chips ?? [],
      },
      focusId: rowId,
    });
  }, []);

  // A list answer that names a page opens it as soon as it arrives.
  const lastAnswer = useRef<AgentAnswer | null>(null);
  useEffect(() => {
    if (state.answer === lastAnswer.current) return;
    lastAnswer.current = state.answer;
    if (state.answer?.answerKind === 'list' && state.answer.jumpTarget) jumpWith(state.answer, null);
  }, [state.answer, jumpWith]);

  const receipts = useMemo(
    () =>
      state.receipts.map((receipt) =>
        receipt.sideProposal && ignored.has(receipt.sideProposal.id) ? { ...receipt, sideProposal: undefined } : receipt,
      ),
    [state.receipts, ignored],
  );
  const waiting = receipts.find((receipt) => receipt.status === 'proposed') ?? null;

  const run = (sentence?: string): boolean => {
    const text = sentence?.trim() ?? '';
    if (text !== '' && waiting) {
      const locks = [...(setByHand.current.get(waiting.opId) ?? [])].map((field) => ({ field }));
      void queue.revise(waiting.opId, text, locks);
      return true;
    }
    const scenario = stagedRef.current;
    if (scenario === null) return false;
    if (scenario.query) void queue.ask(scenario.utterance);
    else void queue.submit(scenario.utterance, autoRef.current);
    return true;
  };

  return {
    staged,
    receipts,
    answer: state.answer,
    composite: state.answer ? (staged?.composite ?? null) : null,
    controls,
    waiting,
    run,
    noteFieldSetByHand(opId, field) {
      const fields = setByHand.current.get(opId) ?? new Set<string>();
      fields.add(field);
      setByHand.current.set(opId, fields);
    },
    jump(rowId) {
      jumpWith(state.answer, rowId ?? null);
    },
    takeUp(followUpId, sentence) {
      const scenario = stagedRef.current;
      const followUp = scenario?.followUps?.[followUpId];
      if (!scenario || !followUp) return;
      const { query: _query, composite: _composite, ...rest } = scenario;
      stage({ ...rest, receipts: followUp });
      void queue.submit(sentence, autoRef.current);
    },
    ignoreProposal(id) {
      setIgnored((current) => new Set([...current, id]));
    },
    confirm(opId, request) {
      void queue.confirm(opId, request);
    },
    undo(undoToken) {
      void queue.undo(undoToken);
    },
    discard(opId) {
      queue.discard(opId);
    },
    retry(opId) {
      void queue.retry(opId);
    },
  };
}
