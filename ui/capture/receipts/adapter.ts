// The scripted agent: answers each request from the staged lab scenario,
// after the lab's delay, and remembers the operations and undo tokens it
// handed out for the life of the page.

import {
  AgentRequestError,
  entityKey,
  type AgentAnswer,
  type AgentScenario,
  type FieldEdit,
  type FieldLock,
  type LabControls,
  type Receipt,
  type ReceiptEntity,
} from '../../shared/agentScenarios/types';

export const noScenarioText = '没有选中的场景，先在控制台里挑一个。';
export const unknownOperationText = '这张草稿已经不在了。';
export const revisionConflictText = '草稿在你确认前又变了一次，看一眼新的再确认。';
export const undoExpiredText = '这条已经撤不回来了，去活动记录里改。';
export const modelUnavailableText = '暂时连不上，稍后重试';
export const undoneVerb = '已撤销';
export const noPreparedAnswerText = '这个场景没有准备好的答案。';

export interface SubmitRequest {
  utterance: string;
  autoEnabled: boolean;
  opId?: string;
  fieldLocks?: FieldLock[];
}

export interface ConfirmRequest {
  revision: number;
  includedEntityIds?: string[];
  fieldEdits?: FieldEdit[];
  selectedOptionId?: string;
}

export interface AgentAdapter {
  submit(request: SubmitRequest): Promise<Receipt[]>;
  confirm(opId: string, request: ConfirmRequest): Promise<Receipt>;
  undo(request: { undoToken: string }): Promise<Receipt>;
  query(request: { question: string }): Promise<AgentAnswer>;
}

const clone = <T>(value: T): T => structuredClone(value);

/** Only a one-entity, unambiguous "T1" receipt may be carried out at once. */
export function autoExecutable(receipt: Receipt): boolean {
  const [only] = receipt.entities;
  return receipt.tier === 'T1' && receipt.entities.length === 1 && (only?.ambiguities?.length ?? 0) === 0;
}

/**
 * Fits a multi-entity receipt to the lab's preview count: the first entities
 * when there are more, copies of them when there are fewer. A copy is a new
 * object, so it has a temporary id; an item's copy is told apart by a
 * running number after its title.
 */
export function previewCopies(entities: ReceiptEntity[], count: number): ReceiptEntity[] {
  if (entities.length < 2 || count < 1 || count === entities.length) return entities;
  if (entities.length > count) return entities.slice(0, count);
  const copies = [...entities];
  for (let i = entities.length; i < count; i += 1) {
    const source = entities[i % entities.length]!;
    const copy = clone(source);
    copy.ref = { type: source.ref.type, tempId: `${entityKey(source.ref)}_${i}` };
    if (typeof copy.after.title === 'string') {
      copy.after.title = `${copy.after.title}（${Math.floor(i / entities.length) + 1}）`;
    }
    copies.push(copy);
  }
  return copies;
}

function lockApplies(lock: { entityKey?: string }, keys: string[]): boolean {
  return lock.entityKey === undefined || keys.includes(lock.entityKey);
}

/**
 * A revised receipt keeps every field the person set by hand: for each
 * entity, the value the earlier receipt's entity at the same position had.
 */
export function keepLockedFields(next: ReceiptEntity[], earlier: ReceiptEntity[], locks: FieldLock[]): ReceiptEntity[] {
  return next.map((entity, index) => {
    const before = earlier[index];
    if (before === undefined) return entity;
    const keys = [entityKey(entity.ref), entityKey(before.ref)];
    const after: Record<string, unknown> = { ...entity.after };
    const previous = before.after as Record<string, unknown>;
    for (const lock of locks) {
      if (lockApplies(lock, keys) && Object.prototype.hasOwnProperty.call(previous, lock.field)) {
        after[lock.field] = clone(previous[lock.field]);
      }
    }
    return { ...entity, after };
  });
}

/** Sets each edit into its entity (every entity when it names none); edited fields lose their diff lines. */
export function applyFieldEdits(entities: ReceiptEntity[], edits: FieldEdit[]): ReceiptEntity[] {
  return entities.map((entity) => {
    const mine = edits.filter((edit) => lockApplies(edit, [entityKey(entity.ref)]));
    if (mine.length === 0) return entity;
    const after: Record<string, unknown> = { ...entity.after };
    for (const edit of mine) after[edit.field] = clone(edit.value);
    const edited = new Set(mine.map((edit) => edit.field));
    return { ...entity, after, diff: entity.diff.filter((line) => !edited.has(line.field)) };
  });
}

function wait(ms: number): Promise<void> {
  return ms > 0 ? new Promise((done) => setTimeout(done, ms)) : Promise.resolve();
}

interface Operation {
  scenario: AgentScenario;
  receipt: Receipt;
}

export function scriptedAgentAdapter(
  stagedScenario: () => AgentScenario | null,
  controls: () => LabControls,
): AgentAdapter {
  const operations = new Map<string, Operation>();
  const undoTokens = new Map<string, string>();
  let nextOp = 1;
  let nextToken = 1;

  const newOpId = () => `op_${nextOp++}`;

  const execute = (receipt: Receipt): Receipt => ({
    ...receipt,
    status: 'executed',
    revision: receipt.revision + 1,
    entities: receipt.entities.map((entity) => {
      const token = `undo_${nextToken++}`;
      undoTokens.set(token, receipt.opId);
      return { ...entity, undoToken: token };
    }),
  });

  const remembered = (opId: string): Operation => {
    const operation = operations.get(opId);
    if (operation === undefined) throw new AgentRequestError('OP_NOT_FOUND', unknownOperationText);
    return operation;
  };

  const revise = (request: SubmitRequest & { opId: string }): Receipt[] => {
    const { scenario, receipt: earlier } = remembered(request.opId);
    const source = scenario.revised?.[0] ?? scenario.receipts?.[0] ?? earlier;
    const next: Receipt = {
      ...clone(source),
      opId: earlier.opId,
      revision: earlier.revision + 1,
      status: 'proposed',
    };
    next.entities = keepLockedFields(next.entities, earlier.entities, request.fieldLocks ?? []);
    operations.set(next.opId, { scenario, receipt: next });
    return [next];
  };

  return {
    async submit(request) {
      const scenario = stagedScenario();
      if (scenario === null) throw new AgentRequestError('OP_NOT_FOUND', noScenarioText);
      await wait(controls().delayMs);
      if (controls().failNext) {
        return [
          {
            opId: request.opId ?? newOpId(),
            revision: 1,
            tier: 'T1',
            status: 'failed',
            verb: request.utterance,
            entities: [],
            error: { code: 'MODEL_UNAVAILABLE', message: modelUnavailableText, retryable: true },
          },
        ];
      }
      if (request.opId !== undefined) return revise({ ...request, opId: request.opId });
      const { previewCount } = controls();
      return (scenario.receipts ?? []).map((fixture) => {
        let receipt: Receipt = {
          ...clone(fixture),
          opId: newOpId(),
          revision: 1,
        };
        receipt.entities = previewCopies(receipt.entities, previewCount);
        if (request.autoEnabled && autoExecutable(receipt)) receipt = execute(receipt);
        operations.set(receipt.opId, { scenario, receipt });
        return receipt;
      });
    },

    async confirm(opId, request) {
      await wait(controls().delayMs);
      const { scenario, receipt } = remembered(opId);
      if (request.revision !== receipt.revision) {
        throw new AgentRequestError('REVISION_CONFLICT', revisionConflictText);
      }
      const included = request.includedEntityIds;
      const kept = included === undefined ? receipt.entities : receipt.entities.filter((e) => included.includes(entityKey(e.ref)));
      const executed = execute({ ...receipt, entities: applyFieldEdits(kept, request.fieldEdits ?? []) });
      operations.set(opId, { scenario, receipt: executed });
      return executed;
    },

    async undo({ undoToken }) {
      await wait(controls().delayMs);
      const opId = undoTokens.get(undoToken);
      const operation = opId === undefined ? undefined : operations.get(opId);
      if (opId === undefined || operation === undefined) {
        throw new AgentRequestError('UNDO_EXPIRED', undoExpiredText);
      }
      // The whole operation is undone, so none of its tokens can be used again.
      for (const entity of operation.receipt.entities) {
        if (entity.undoToken !== undefined) undoTokens.delete(entity.undoToken);
      }
      const undone: Receipt = { ...operation.receipt, status: 'undone', verb: undoneVerb };
      operations.set(opId, { ...operation, receipt: undone });
      return undone;
    },

    async query() {
      const scenario = stagedScenario();
      if (scenario === null) throw new AgentRequestError('OP_NOT_FOUND', noScenarioText);
      await wait(controls().delayMs);
      return clone(scenario.query ?? { answerKind: 'scalar', summary: noPreparedAnswerText });
    },
  };
}
