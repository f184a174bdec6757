// The agent's pieces the shell mounts once above the routed page.

import { AgentTraceBridge } from './agentTraceBridge';
import { AiFilterBar } from './aiFilterBar';
import { LocateHelper } from './locateHelper';

export function AgentLayer() {
  return (
    <>
      <AgentTraceBridge />
      <LocateHelper />
      <AiFilterBar />
    </>
  );
}
