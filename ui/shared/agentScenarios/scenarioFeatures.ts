// What a lab scenario exercises, as the labels the agent lab shows beside it.

import type { AgentScenario, Receipt } from './types';

export interface ScenarioFeature {
  label: string;
  /** Where it shows: the capture panel's capsule, or the main window's board. */
  surface: 'capsule' | 'board';
}

const entitiesOf = (receipts: Receipt[]) => receipts.flatMap((r) => r.entities);

export function scenarioFeatures(scenario: AgentScenario): ScenarioFeature[] {
  const receipts = scenario.receipts ?? [];
  const entities = entitiesOf(receipts);
  const checks: [boolean, string, ScenarioFeature['surface']][] = [
    [(scenario.attachments?.length ?? 0) > 0, '附件', 'capsule'],
    [entities.some((e) => e.diff.some((line) => line.old !== null && line.old !== undefined)), '字段 diff（旧值划线 · 可还原）', 'capsule'],
    [entities.some((e) => (e.ambiguities?.length ?? 0) > 0), '歧义问句 · 点字段选候选', 'capsule'],
    [entities.some((e) => (e.lossWarning?.length ?? 0) > 0), '有损警告', 'capsule'],
    [receipts.some((r) => r.choice !== undefined), '选项', 'capsule'],
    [receipts.some((r) => r.entities.length > 1), '批量预览 · 逐条剔除', 'capsule'],
    [receipts.some((r) => r.sideProposal !== undefined), '旁侧提案（可忽略）', 'capsule'],
    [receipts.some((r) => r.tier === 'T4'), '危险确认', 'capsule'],
    [receipts.length > 1, '多张回执排队', 'capsule'],
    [scenario.composite !== undefined, '分组答案', 'capsule'],
    [
      (scenario.composite?.actions.length ?? 0) > 0 || Object.keys(scenario.followUps ?? {}).length > 0,
      '按钮生出新回执',
      'capsule',
    ],
    [scenario.query?.answerKind === 'scalar', 'pill 直答 · 悬停展开', 'capsule'],
    [scenario.query?.answerKind === 'list', '自动跳版面', 'board'],
    [scenario.query?.jumpTarget !== undefined, '「AI 筛的」条件条', 'board'],
    [(scenario.chips?.length ?? 0) > 0, '条件可逐个去掉', 'board'],
  ];
  return checks.filter(([applies]) => applies).map(([, label, surface]) => ({ label, surface }));
}
