import { afterEach, describe, expect, it, vi } from 'vitest';
import { defaultLabControls, type LabControls } from '../../../shared/agentLabScenario';
import { previewCopies, scriptedAgentAdapter } from '../../../capture/receipts/adapter';
import { findScenario } from '../../../shared/agentScenarios/scenarios';
import { entity } from '../../../shared/agentScenarios/scenarios/build';
import { AgentRequestError, type AgentScenario } from '../../../shared/agentScenarios/types';

afterEach(() => vi.useRealTimers());

function adapterFor(id: string | null, controls: Partial<LabControls> = {}) {
  const scenario = id === null ? null : findScenario(id);
  if (id !== null && scenario === null) throw new Error(`no scenario ${id}`);
  const lab = { ...defaultLabControls, delayMs: 0, ...controls };
  return scriptedAgentAdapter(() => scenario as AgentScenario | null, () => lab);
}

async function refusal(request: Promise<unknown>): Promise<{ code: string; message: string }> {
  const error = await request.then(
    () => null,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(AgentRequestError);
  const { code, message } = error as AgentRequestError;
  return { code, message };
}

describe('scriptedAgentAdapter', () => {
  it('refuses every request without a staged scenario', async () => {
    const adapter = adapterFor(null);
    const noScenario = { code: 'OP_NOT_FOUND', message: '没有选中的场景，先在控制台里挑一个。' };
    expect(await refusal(adapter.submit({ utterance: 'x', autoEnabled: false }))).toEqual(noScenario);
    expect(await refusal(adapter.query({ question: 'x' }))).toEqual(noScenario);
    expect(await refusal(adapter.confirm('op_9', { revision: 1 }))).toEqual({
      code: 'OP_NOT_FOUND',
      message: '这张草稿已经不在了。',
    });
    expect(await refusal(adapter.undo({ undoToken: 'undo_1' }))).toEqual({
      code: 'UNDO_EXPIRED',
      message: '这条已经撤不回来了，去活动记录里改。',
    });
  });

  it('carries out a single unambiguous T1 receipt at once only with Auto', async () => {
    const [auto] = await adapterFor('tag-create').submit({ utterance: '建个标签叫 SEC意见', autoEnabled: true });
    expect(auto).toMatchObject({ opId: 'op_1', status: 'executed', revision: 2 });
    expect(auto!.entities[0]!.undoToken).toBe('undo_1');

    const [manual] = await adapterFor('tag-create').submit({ utterance: 'x', autoEnabled: false });
    expect(manual).toMatchObject({ status: 'proposed', revision: 1 });
    expect(manual!.entities[0]!.undoToken).toBeUndefined();

    // Several entities, an ambiguity or a higher tier never go at once.
    for (const id of ['item-batch-create', 'duplicate-hint', 'field-recurring']) {
      const receipts = await adapterFor(id).submit({ utterance: 'x', autoEnabled: true });
      expect(receipts.map((r) => r.status)).toEqual(['proposed']);
    }
  });

  it('waits the lab delay before answering', async () => {
    vi.useFakeTimers();
    const answered = vi.fn();
    void adapterFor('tag-create', { delayMs: 600 }).submit({ utterance: 'x', autoEnabled: false }).then(answered);
    await vi.advanceTimersByTimeAsync(599);
    expect(answered).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(answered).toHaveBeenCalledOnce();
  });

  it('turns every request into a failed receipt while failNext is set', async () => {
    const [failed] = await adapterFor('tag-create', { failNext: true }).submit({ utterance: '建个标签', autoEnabled: true });
    expect(failed).toEqual({
      opId: 'op_1',
      revision: 1,
      tier: 'T1',
      status: 'failed',
      verb: '建个标签',
      entities: [],
      error: { code: 'MODEL_UNAVAILABLE', message: '暂时连不上，稍后重试', retryable: true },
    });
  });

  it('refuses a confirm against an older revision and changes nothing', async () => {
    const adapter = adapterFor('item-postpone');
    const [first] = await adapter.submit({ utterance: 'x', autoEnabled: false });
    const [revised] = await adapter.submit({ utterance: '改到 18 号', autoEnabled: false, opId: first!.opId });
    expect(revised!.revision).toBe(2);
    expect(await refusal(adapter.confirm(first!.opId, { revision: 1 }))).toEqual({
      code: 'REVISION_CONFLICT',
      message: '草稿在你确认前又变了一次，看一眼新的再确认。',
    });
    const executed = await adapter.confirm(first!.opId, { revision: 2 });
    expect(executed).toMatchObject({ status: 'executed', revision: 3 });
    expect(executed.entities[0]!.after.dueDate).toBe('2026-09-18');
  });

  it('keeps the fields set by hand across a revision', async () => {
    const adapter = adapterFor('item-postpone');
    const [first] = await adapter.submit({ utterance: 'x', autoEnabled: false });
    const [locked] = await adapter.submit({
      utterance: '还是 18 号吧',
      autoEnabled: false,
      opId: first!.opId,
      fieldLocks: [{ field: 'dueDate' }],
    });
    expect(locked!.entities[0]!.after.dueDate).toBe('2026-09-11');
    expect(locked!.verb).toBe('把「交设计稿」改到 9月18日？');
    // A lock naming another entity leaves this one to the revision.
    const [other] = await adapter.submit({
      utterance: '再改',
      autoEnabled: false,
      opId: first!.opId,
      fieldLocks: [{ field: 'dueDate', entityKey: 'itm_other' }],
    });
    expect(other!.entities[0]!.after.dueDate).toBe('2026-09-18');
    expect(await refusal(adapter.submit({ utterance: 'x', autoEnabled: false, opId: 'op_42' }))).toEqual({
      code: 'OP_NOT_FOUND',
      message: '这张草稿已经不在了。',
    });
  });

  it('confirms only the included entities with the edits set and their diff lines gone', async () => {
    const adapter = adapterFor('item-batch-create');
    const [proposed] = await adapter.submit({ utterance: 'x', autoEnabled: false });
    const executed = await adapter.confirm(proposed!.opId, {
      revision: 1,
      includedEntityIds: ['tmp_item_contract', 'tmp_item_kickoff'],
      fieldEdits: [{ field: 'title', value: '约启动会', entityKey: 'tmp_item_kickoff' }],
    });
    expect(executed.entities.map((e) => e.after.title)).toEqual(['回签合同', '约启动会']);
    expect(executed.entities[1]!.diff).toEqual([]);
    expect(executed.entities[0]!.diff).toHaveLength(1);
    expect(executed.entities.map((e) => e.undoToken)).toEqual(['undo_1', 'undo_2']);
  });

  it('undoes the whole operation from one token; its other tokens go with it', async () => {
    const adapter = adapterFor('item-batch-create');
    const [proposed] = await adapter.submit({ utterance: 'x', autoEnabled: false });
    const executed = await adapter.confirm(proposed!.opId, { revision: 1 });
    const undone = await adapter.undo({ undoToken: executed.entities[1]!.undoToken! });
    expect(undone).toMatchObject({ status: 'undone', verb: '已撤销', opId: proposed!.opId });
    expect((await refusal(adapter.undo({ undoToken: executed.entities[0]!.undoToken! }))).code).toBe('UNDO_EXPIRED');
  });

  it('answers a question with the prepared answer, or says it has none', async () => {
    expect((await adapterFor('query-list').query({ question: 'x' })).answerKind).toBe('list');
    expect(await adapterFor('tag-create').query({ question: 'x' })).toEqual({
      answerKind: 'scalar',
      summary: '这个场景没有准备好的答案。',
    });
  });
});

describe('previewCopies', () => {
  const batch = findScenario('item-batch-create')!.receipts![0]!.entities;
  const tags = [entity('tag', 'tag_a', 'delete', { name: '甲' }), entity('tag', 'tmp_b', 'create', { name: '乙' })];

  it.each([
    ['five of three', batch, 5, ['回签合同', '开首期发票', '约启动会时间', '回签合同（2）', '开首期发票（2）']],
    ['two of three', batch, 2, ['回签合同', '开首期发票']],
    ['off', batch, 0, ['回签合同', '开首期发票', '约启动会时间']],
    ['as many as given', batch, 3, ['回签合同', '开首期发票', '约启动会时间']],
    ['seven of three', batch, 7, ['回签合同', '开首期发票', '约启动会时间', '回签合同（2）', '开首期发票（2）', '约启动会时间（2）', '回签合同（3）']],
  ])('%s', (_, entities, count, titles) => {
    expect(previewCopies(entities, count).map((e) => e.after.title)).toEqual(titles);
  });

  it('gives copies temporary ids and leaves names and single entities alone', () => {
    const copies = previewCopies(tags, 4);
    expect(copies.map((e) => e.ref)).toEqual([
      { type: 'tag', id: 'tag_a' },
      { type: 'tag', tempId: 'tmp_b' },
      { type: 'tag', tempId: 'tag_a_2' },
      { type: 'tag', tempId: 'tmp_b_3' },
    ]);
    expect(copies.map((e) => e.after.name)).toEqual(['甲', '乙', '甲', '乙']);
    const single = [batch[0]!];
    expect(previewCopies(single, 5)).toBe(single);
  });
});
