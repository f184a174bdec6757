// A small month of six weeks, each day a button.

import { addDays, dateKey, dayTitle, parseDateKey, sameMonth, startOfWeek, weekdayLetters } from '../data/dates';

interface MiniMonthProps {
  /** Any day of the month shown. */
  month: Date;
  todayKey: string;
  selectedKey: string | null;
  onSelectDay: (key: string) => void;
}

export function MiniMonth({ month, todayKey, selectedKey, onSelectDay }: MiniMonthProps) {
  const first = new Date(month.getFullYear(), month.getMonth(), 1);
  const start = startOfWeek(first);
  const monthKey = dateKey(first);
  const days = Array.from({ length: 42 }, (_, i) => dateKey(addDays(start, i)));
  return (
    <div className="mini-month">
      <div className="mini-month-headings" aria-hidden="true">
        {weekdayLetters.map((letter, i) => (
          <span key={i}>{letter}</span>
        ))}
      </div>
      <div className="mini-month-days">
        {days.map((key) => {
          const inMonth = sameMonth(key, monthKey);
          const today = inMonth && key === todayKey;
          const selected = !today && key === selectedKey;
          const classes = ['mini-day', inMonth ? '' : 'other-month', today ? 'today' : '', selected ? 'selected' : '']
            .filter(Boolean)
            .join(' ');
          return (
            <button key={key} type="button" className={classes} aria-label={dayTitle(key)} onClick={() => onSelectDay(key)}>
              {parseDateKey(key).getDate()}
            </button>
          );
        })}
      </div>
    </div>
  );
}
