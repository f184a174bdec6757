// Sends a scenario to the capture panel and brings the panel up. Neither
// request is waited for and a failure of either is ignored: the panel
// decides what happens next.

import { emitAgentLabScenario, type LabControls } from '../../../shared/agentLabScenario';
import { commandClient } from '../../../shared/client';

export function playScenario(scenarioId: string, autoEnabled: boolean, controls: LabControls): void {
  void emitAgentLabScenario({ scenarioId, autoEnabled, controls });
  // A failed show comes back as a value or, from the road itself, as a rejection.
  commandClient.showCaptureWindow().catch(() => {});
}
