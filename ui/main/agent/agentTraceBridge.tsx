// The main window's listener for the capture panel: proposals become
// records, decisions keep or withdraw them, filters become the AI view of
// the page shown, locate queries and jumps go to a record, and records an
// agent touched are marked until seen. It renders nothing.

import { useEffect, useMemo, useRef } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { useAgentTrace, type AgentTrace } from '../../shared/agentTracePayload';
import { agentActed, aiViewApplied, filterApplied, locateAsked, rowFocused, touchSeen } from '../data/agentTrace';
import { showNotice } from '../data/notices';
import { jumpRoute } from '../parts/agent/jumpRoute';
import { proposalItems, proposalRefusedText } from './proposalPayload';
import { proposalStager } from './proposalRuns';
import { useAppStore } from '../data/storeHooks';

export function AgentTraceBridge() {
  const store = useAppStore();
  const navigate = useNavigate();
  const location = useLocation();
  const path = useRef(location.pathname);
  path.current = location.pathname;
  const stager = useMemo(() => proposalStager(store, () => path.current), [store]);
  const fadeTimers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const timers = fadeTimers.current;
    return () => {
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
    };
  }, []);

  useAgentTrace((payload: AgentTrace) => {
    switch (payload.kind) {
      case 'acted': {
        const { opId, at, verb, entities, fadeMs } = payload;
        store.dispatch(agentActed({ opId, at, verb, entities }));
        if (fadeMs !== undefined && fadeMs > 0) {
          for (const entity of entities) {
            const timer = setTimeout(() => {
              fadeTimers.current.delete(timer);
              store.dispatch(touchSeen(entity.id));
            }, fadeMs);
            fadeTimers.current.add(timer);
          }
        }
        return;
      }
      case 'proposal': {
        const items = proposalItems(payload.items);
        if (items === null || typeof payload.roundId !== 'string') {
          showNotice(proposalRefusedText);
          return;
        }
        void stager.stageProposal(payload.roundId, items);
        return;
      }
      case 'decision':
        void (payload.decision === 'confirm' ? stager.keepProposal() : stager.withdrawProposal());
        return;
      case 'filter':
        store.dispatch(aiViewApplied({ path: path.current, intent: payload.intent }));
        return;
      case 'locate':
        store.dispatch(locateAsked(payload.query));
        return;
      case 'jump': {
        const route = jumpRoute(payload.target);
        void navigate(route);
        store.dispatch(filterApplied({ path: route, chips: payload.target.chips ?? [] }));
        store.dispatch(rowFocused(payload.focusId ?? null));
        return;
      }
    }
  });

  return null;
}
