// The chips a jump from the capture panel filtered the page by, shown only
// on the page they belong to.

import { useLocation } from 'react-router';
import { aiFilterFor, filterChipRemoved, filterCleared } from '../data/agentTrace';
import { useAppDispatch, useAppSelector } from '../data/storeHooks';
import '../parts/agent/agent.css';

export function AiFilterBar() {
  const { pathname } = useLocation();
  const dispatch = useAppDispatch();
  const filter = useAppSelector((s) => aiFilterFor(s, pathname));
  if (!filter) return null;
  return (
    <div className="ai-filter-bar" role="group" aria-label="AI 筛的">
      <span className="ai-filter-title">AI 筛的</span>
      {filter.chips.map((chip) => (
        <button
          key={chip.id}
          type="button"
          className="ai-filter-chip"
          aria-label={`去掉「${chip.label}」`}
          onClick={() => dispatch(filterChipRemoved(chip.id))}
        >
          {chip.label} <span aria-hidden="true">×</span>
        </button>
      ))}
      <button type="button" className="ai-filter-clear" onClick={() => dispatch(filterCleared())}>
        清除
      </button>
    </div>
  );
}
