import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultLabControls } from '../../../shared/agentLabScenario';
import { scriptedAgentAdapter } from '../../../capture/receipts/adapter';
import { receiptQueue } from '../../../capture/receipts/receiptQueue';
import { scenarioFeatures } from '../../../shared/agentScenarios/scenarioFeatures';
import { agentScenarios, findScenario, scenarioSections } from '../../../shared/agentScenarios/scenarios';
import type { AgentScenario } from '../../../shared/agentScenarios/types';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const listed = [
  'folder-create', 'folder-rename', 'folder-archive', 'folder-delete', 'project-create', 'project-rename',
  'project-move-folder', 'project-archive', 'project-delete', 'item-capture', 'item-complete', 'item-postpone',
  'item-convert-lossy', 'item-batch-create', 'item-delete', 'memory-remember', 'item-file', 'item-note-to-task',
  'field-project', 'field-title', 'field-star', 'field-people', 'field-checklist', 'field-body-rewrite',
  'field-attachment-remove', 'field-tag', 'field-note-date', 'field-recurring', 'tag-create', 'tag-rename',
  'tag-delete', 'person-create', 'person-rename', 'person-delete', 'person-merge', 'calendar-put-on',
  'calendar-take-off', 'reminder-on-task', 'reminder-without-task', 'three-at-once', 'duplicate-hint',
  'query-count', 'query-list', 'query-beyond-filters', 'c1-screenshot-three-changes', 'c2-rule-from-habit',
  'c3-meeting-gaps', 'c4-person-filter-analysis', 'c5-context-pack', 'c6-resume-point', 'c7-why-it-slipped',
];

describe('the scenario list', () => {
  it('holds the 51 scenarios in the lab order, each once, each with a cell or a reason', () => {
    expect(agentScenarios.map((s) => s.id)).toEqual(listed);
    for (const s of agentScenarios) {
      expect(s.cells !== undefined || s.notDrawn !== undefined, s.id).toBe(true);
      expect(s.receipts !== undefined || s.query !== undefined, s.id).toBe(true);
      expect(findScenario(s.id)).toBe(s);
    }
    expect(findScenario('nope')).toBeNull();
  });

  it('orders sections by their leading number, one without a number last', () => {
    expect(scenarioSections()).toEqual([
      '1 Folder', '2 Project', '3 Item', '4 Item 字段', '5 Tag', '6 相关人', '7 日历', '8 捕获与提醒', '9 问答', '10 复杂场景',
    ]);
    const extra = { ...agentScenarios[0]!, section: '杂项' };
    expect(scenarioSections([extra, ...agentScenarios]).at(-1)).toBe('杂项');
  });

  it.each([
    ['tag-create', []],
    ['folder-delete', ['有损警告', '危险确认']],
    ['item-batch-create', ['附件', '批量预览 · 逐条剔除']],
    ['three-at-once', ['字段 diff（旧值划线 · 可还原）', '有损警告', '多张回执排队']],
    ['c2-rule-from-habit', ['旁侧提案（可忽略）', '按钮生出新回执']],
    ['query-list', ['自动跳版面', '「AI 筛的」条件条', '条件可逐个去掉']],
    ['c4-person-filter-analysis', ['分组答案', '按钮生出新回执', 'pill 直答 · 悬停展开', '「AI 筛的」条件条', '条件可逐个去掉']],
  ])('%s exercises %j', (id, labels) => {
    expect(scenarioFeatures(findScenario(id)!).map((f) => f.label)).toEqual(labels);
  });
});

/** Plays one scenario to its end through the queue: submit or ask, confirm each receipt, undo the first. */
async function play(scenario: AgentScenario) {
  let staged: AgentScenario = scenario;
  const queue = receiptQueue(scriptedAgentAdapter(() => staged, () => defaultLabControls));
  const step = async (work: Promise<void>) => {
    await vi.advanceTimersByTimeAsync(defaultLabControls.delayMs);
    await work;
  };
  if (scenario.query) {
    const asked = queue.ask(scenario.utterance);
    expect(queue.getState().receipts.map((r) => r.status)).toEqual(['analyzing']);
    await step(asked);
    expect(queue.getState().receipts).toEqual([]);
    expect(queue.getState().answer).toEqual(scenario.query);
  } else {
    const submitted = queue.submit(scenario.utterance, false);
    expect(queue.getState().receipts.map((r) => r.opId)).toEqual([`pending_${scenario.utterance}`]);
    await step(submitted);
  }
  const proposed = queue.getState().receipts;
  expect(proposed.map((r) => r.status)).toEqual((scenario.receipts ?? []).map(() => 'proposed'));
  for (const receipt of proposed) await step(queue.confirm(receipt.opId, { revision: receipt.revision }));
  const executed = queue.getState().receipts;
  expect(executed.map((r) => r.status)).toEqual(proposed.map(() => 'executed'));
  for (const receipt of executed) expect(receipt.entities.every((e) => e.undoToken?.startsWith('undo_'))).toBe(true);
  if (executed[0]) {
    await step(queue.undo(executed[0].entities[0]!.undoToken!));
    expect(queue.getState().receipts[0]).toMatchObject({ status: 'undone', verb: '已撤销' });
  }
  // Every follow-up plays the same way once staged.
  for (const [id, receipts] of Object.entries(scenario.followUps ?? {})) {
    staged = { ...scenario, receipts, query: undefined, composite: undefined };
    queue.clear();
    await step(queue.submit(id, false));
    expect(queue.getState().receipts.map((r) => r.status)).toEqual(receipts.map(() => 'proposed'));
  }
  return executed.length;
}

describe('every scenario plays to its end', () => {
  it.each(agentScenarios.map((s) => [s.id, s] as const))('%s', async (_, scenario) => {
    const carried = await play(scenario);
    expect(carried).toBe(scenario.receipts?.length ?? 0);
  });

  it('a discarded receipt leaves the queue and a retry asks again with the last sentence', async () => {
    let failing = true;
    const queue = receiptQueue(
      scriptedAgentAdapter(() => findScenario('tag-create'), () => ({ ...defaultLabControls, delayMs: 0, failNext: failing })),
    );
    await queue.submit('建个标签叫 SEC意见', true);
    const [failed] = queue.getState().receipts;
    expect(failed?.status).toBe('failed');
    failing = false;
    await queue.retry(failed!.opId);
    expect(queue.getState().receipts.map((r) => [r.status, r.verb])).toEqual([['executed', '建标签「SEC意见」？']]);
    queue.discard(queue.getState().receipts[0]!.opId);
    expect(queue.getState().receipts).toEqual([]);
  });

  it('a refused confirm leaves the receipt as it was', async () => {
    const queue = receiptQueue(scriptedAgentAdapter(() => findScenario('tag-create'), () => ({ ...defaultLabControls, delayMs: 0 })));
    await queue.submit('x', false);
    const before = queue.getState().receipts;
    await queue.confirm(before[0]!.opId, { revision: 7 });
    expect(queue.getState().receipts).toBe(before);
  });

  it('an answer to a request made before a clear is dropped', async () => {
    const queue = receiptQueue(scriptedAgentAdapter(() => findScenario('tag-create'), () => defaultLabControls));
    const late = queue.submit('x', false);
    queue.clear();
    await vi.advanceTimersByTimeAsync(defaultLabControls.delayMs);
    await late;
    expect(queue.getState().receipts).toEqual([]);
  });
});
