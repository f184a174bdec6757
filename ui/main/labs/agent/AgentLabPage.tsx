// The agent lab: pick a scripted scenario and the real capture panel plays
// it; what the agent did comes back here as the activity list. Everything
// but the activity list is this page's own and starts afresh on each visit.

import { useState } from 'react';
import { defaultLabControls, type LabControls } from '../../../shared/agentLabScenario';
import { ActivityList } from './ActivityList';
import { LabControlsBar } from './LabControlsBar';
import { playScenario } from './playScenario';
import { ScenarioList } from './ScenarioList';
import './agentLab.css';

export const headerNote =
  '选一个场景，胶囊会在这个窗口之外弹出来——那是真的全局胶囊，不是这一页画的。' +
  '所以这一页要在桌面应用里用：在浏览器里打开也照样能点，只是没有别的窗口可以对话。';

export const commonEffects = ['回执 pill：悬停 400ms 出 Peek，可撤销', '确认后版面对应行高亮 + 进活动记录'] as const;

export function AgentLabPage() {
  const [controls, setControls] = useState<LabControls>(defaultLabControls);
  const [auto, setAuto] = useState(false);
  const [playingId, setPlayingId] = useState<string | null>(null);

  const play = (scenarioId: string) => {
    setPlayingId(scenarioId);
    playScenario(scenarioId, auto, controls);
  };

  return (
    <article className="agent-lab">
      <header>
        <h1>Agent 交互场景</h1>
        <p>{headerNote}</p>
      </header>
      <p className="agent-lab-legend">
        每个写操作都有：{commonEffects.join('；')}。下面标出的是各自特有的
        <span className="agent-lab-board">蓝色 = 要去版面看</span>。
      </p>
      <LabControlsBar auto={auto} controls={controls} onAuto={setAuto} onControls={setControls} />
      <ScenarioList playingId={playingId} onPlay={play} />
      <section className="agent-lab-activity-section" aria-labelledby="agent-lab-activity">
        <h2 id="agent-lab-activity">活动记录</h2>
        <ActivityList />
      </section>
    </article>
  );
}
