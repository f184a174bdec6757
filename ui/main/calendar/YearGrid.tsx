// Twelve months of the anchor's year.

import { monthNames } from '../data/dates';
import { MiniMonth } from './MiniMonth';

interface YearGridProps {
  anchor: Date;
  todayKey: string;
  onOpenMonth: (first: Date) => void;
  onOpenDay: (key: string) => void;
}

export function YearGrid({ anchor, todayKey, onOpenMonth, onOpenDay }: YearGridProps) {
  const year = anchor.getFullYear();
  return (
    <div className="year-grid">
      {monthNames.map((name, month) => {
        const first = new Date(year, month, 1);
        return (
          <section key={name} className="year-month">
            <button type="button" className="year-month-name" onClick={() => onOpenMonth(first)}>
              {name}
            </button>
            <MiniMonth month={first} todayKey={todayKey} selectedKey={null} onSelectDay={onOpenDay} />
          </section>
        );
      })}
    </div>
  );
}
