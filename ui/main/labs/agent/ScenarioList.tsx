// Every scripted scenario under its section; a click plays it.

import { scenarioFeatures } from '../../../shared/agentScenarios/scenarioFeatures';
import { agentScenarios, scenarioSections } from '../../../shared/agentScenarios/scenarios';
import type { AgentScenario } from '../../../shared/agentScenarios/types';

/** The scenario's drawing cells, or why it has none. */
export function cellsLine(scenario: AgentScenario): string {
  const cells = scenario.cells ?? [];
  return cells.length > 0 ? cells.join(' · ') : `线稿没画 · ${scenario.notDrawn ?? ''}`;
}

function ScenarioButton({ scenario, current, onPlay }: { scenario: AgentScenario; current: boolean; onPlay: () => void }) {
  return (
    <button type="button" className="agent-lab-scenario" aria-current={current ? 'true' : undefined} onClick={onPlay}>
      <span className="agent-lab-scenario-title">{scenario.title}</span>
      <span className="agent-lab-utterance">{`「${scenario.utterance}」`}</span>
      <span className="agent-lab-features">
        {scenarioFeatures(scenario).map(({ label, surface }) =>
          surface === 'board' ? (
            <span key={label} className="agent-lab-feature agent-lab-board">{`版面 · ${label}`}</span>
          ) : (
            <span key={label} className="agent-lab-feature">
              {label}
            </span>
          ),
        )}
      </span>
      <span className="agent-lab-cells">{cellsLine(scenario)}</span>
    </button>
  );
}

export function ScenarioList({ playingId, onPlay }: { playingId: string | null; onPlay: (id: string) => void }) {
  return (
    <div className="agent-lab-scenarios">
      {scenarioSections().map((section) => (
        <section key={section} aria-label={section}>
          <h2>{section}</h2>
          <div className="agent-lab-section-list">
            {agentScenarios
              .filter((scenario) => scenario.section === section)
              .map((scenario) => (
                <ScenarioButton
                  key={scenario.id}
                  scenario={scenario}
                  current={scenario.id === playingId}
                  onPlay={() => onPlay(scenario.id)}
                />
              ))}
          </div>
        </section>
      ))}
    </div>
  );
}
