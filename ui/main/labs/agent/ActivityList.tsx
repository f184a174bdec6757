// What the capture panel's agent did, newest first; a click on an entry says
// its marks have been seen.

import { touchSeen, type ActivityEntry } from '../../data/agentTrace';
import { useAppDispatch, useAppSelector } from '../../data/storeHooks';

/** The local time of epoch milliseconds as "9:05": the hour without a leading zero. */
export function activityTime(at: number): string {
  const date = new Date(at);
  return `${date.getHours()}:${String(date.getMinutes()).padStart(2, '0')}`;
}

function ActivityButton({ entry }: { entry: ActivityEntry }) {
  const dispatch = useAppDispatch();
  return (
    <button
      type="button"
      className="agent-lab-activity"
      aria-label={`知道了：${entry.verb}`}
      onClick={() => entry.entities.forEach((entity) => dispatch(touchSeen(entity.id)))}
    >
      <span className="agent-lab-activity-time">{activityTime(entry.at)}</span>
      <span className="agent-lab-activity-verb">{entry.verb}</span>
      <span className="agent-lab-activity-titles">{entry.entities.map((entity) => entity.title).join('、')}</span>
    </button>
  );
}

export function ActivityList() {
  const activity = useAppSelector((state) => state.agentTrace.activity);
  if (activity.length === 0) return <p className="agent-lab-empty">AI 还没动过东西。</p>;
  return (
    <ul className="agent-lab-activity-list">
      {activity.map((entry) => (
        <li key={`${entry.opId}:${entry.verb}:${entry.at}`}>
          <ActivityButton entry={entry} />
        </li>
      ))}
    </ul>
  );
}
