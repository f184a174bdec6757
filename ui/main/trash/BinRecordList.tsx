// The records in the bin, each with its kind, title and time, to restore or remove for good.

import { CalendarDays, SquareCheck, StickyNote } from 'lucide-react';
import { shelfTime } from '../archive/shelfGroups';
import type { BinRecordRow } from './trashEntries';

const kindIcons = { task: SquareCheck, note: StickyNote, event: CalendarDays } as const;
const kindNames = { task: '待办', note: '笔记', event: '日程' } as const;

export interface BinRecordListProps {
  rows: BinRecordRow[];
  busy: boolean;
  onRestore(row: BinRecordRow): void;
  onPurge(row: BinRecordRow): void;
}

export function BinRecordList({ rows, busy, onRestore, onPurge }: BinRecordListProps) {
  return (
    <>
      <h2 className="shelf-section-title">记录</h2>
      <ul className="shelf-list">
        {rows.map((row) => {
          const kind = row.ref.kind as keyof typeof kindIcons;
          const Icon = kindIcons[kind];
          return (
            <li key={row.ref.id} className="shelf-row">
              <Icon className="shelf-icon" size={16} aria-label={kindNames[kind]} />
              <span className={row.title ? 'shelf-name' : 'shelf-name muted'}>{row.title || '未命名'}</span>
              <span className="shelf-time">{shelfTime(row.at)}</span>
              <button type="button" className="shelf-button" disabled={busy} onClick={() => onRestore(row)}>
                还原
              </button>
              <button type="button" className="shelf-button danger" disabled={busy} onClick={() => onPurge(row)}>
                彻底删除
              </button>
            </li>
          );
        })}
      </ul>
    </>
  );
}
