// The calendar's title, its choice of view and its steps.

import type { CalendarView } from './calendarTypes';

const views: { view: CalendarView; label: string }[] = [
  { view: 'day', label: 'Day' },
  { view: 'week', label: 'Week' },
  { view: 'month', label: 'Month' },
  { view: 'year', label: 'Year' },
];

interface CalendarHeaderProps {
  view: CalendarView;
  onViewChange: (view: CalendarView) => void;
  onPrevious: () => void;
  onNext: () => void;
  onToday: () => void;
  title: string;
}

export function CalendarHeader({ view, onViewChange, onPrevious, onNext, onToday, title }: CalendarHeaderProps) {
  return (
    <header className="calendar-header">
      <h1 className="calendar-title">{title}</h1>
      <div className="calendar-controls" role="group" aria-label="Calendar view">
        <div className="calendar-view-buttons">
          {views.map(({ view: v, label }) => (
            <button key={v} type="button" aria-pressed={v === view} onClick={() => onViewChange(v)}>
              {label}
            </button>
          ))}
        </div>
        <div className="calendar-steps">
          <button type="button" onClick={onPrevious}>
            Previous
          </button>
          <button type="button" onClick={onToday}>
            Today
          </button>
          <button type="button" onClick={onNext}>
            Next
          </button>
        </div>
      </div>
    </header>
  );
}
