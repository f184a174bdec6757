// The menu a right-click on a record opens: done and star, people, tags and
// time, the project's timeline, and delete. A picker or the time sheet it
// opens stays after the menu itself has closed.

import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { RecordPicker, type RecordPickerKind } from '../cards/RecordPicker';
import { deleteWithUndo } from '../../data/deleteWithUndo';
import { storeRecordBin } from '../../data/recordCommands';
import { recordOf, refOf, type RecordEntry, type RecordPatch } from '../../data/records';
import { useRecordWriter } from '../../data/usePageTools';
import { PopupMenu, type MenuEntry, type MenuPoint } from '../widgets/PopupMenu';
import { TimeSheet } from './TimeSheet';
import { useLiveEntry } from './useLiveEntry';
import { useAppStore } from '../../data/storeHooks';

export interface RecordMenuProps {
  entry: RecordEntry;
  point: MenuPoint;
  onClose: () => void;
  withoutTimeline?: boolean;
}

export function RecordMenu({ entry: given, point, onClose, withoutTimeline }: RecordMenuProps) {
  const entry = useLiveEntry(given);
  const writer = useRecordWriter();
  const store = useAppStore();
  const navigate = useNavigate();
  const [menuOpen, setMenuOpen] = useState(true);
  const [sheetPoint, setSheetPoint] = useState<MenuPoint | null>(null);
  const [picker, setPicker] = useState<RecordPickerKind | null>(null);
  const record = recordOf(entry);
  const ref = refOf(entry);

  useEffect(() => {
    if (!menuOpen && sheetPoint === null && picker === null) onClose();
  }, [menuOpen, sheetPoint, picker, onClose]);

  // The writer has already put the stored values back and said why.
  const write = (patch: RecordPatch) => void writer.common(ref, patch);

  const entries: MenuEntry[] = [];
  if (entry.kind === 'task') {
    const done = entry.task.status === 'done';
    entries.push({ kind: 'action', label: done ? '标为未完成' : '标为完成', onSelect: () => write({ status: done ? 'open' : 'done' }) });
  }
  if (entry.kind === 'task' || entry.kind === 'note') {
    const starred = entry.kind === 'task' ? entry.task.starred : entry.note.starred;
    entries.push({ kind: 'action', label: starred ? '取消星标' : '加星标', onSelect: () => write({ starred: !starred }) });
  }
  if (entries.length > 0) entries.push({ kind: 'separator' });
  entries.push(
    { kind: 'action', label: '人员…', onSelect: () => setPicker('people') },
    { kind: 'action', label: '标签…', onSelect: () => setPicker('tags') },
    { kind: 'action', label: '时间…', onSelect: () => setSheetPoint(point) },
  );
  const projectId = record.projectId;
  if (projectId !== null && !withoutTimeline) {
    entries.push(
      { kind: 'separator' },
      { kind: 'action', label: '在时间线中查看', onSelect: () => navigate(`/project/${projectId}/timeline`) },
    );
  }
  entries.push(
    { kind: 'separator' },
    {
      kind: 'action',
      label: '删除',
      danger: true,
      onSelect: () => void deleteWithUndo(writer.common, storeRecordBin(store)).remove(ref, record.title),
    },
  );

  return (
    <>
      {menuOpen && <PopupMenu label={`${record.title} 的操作`} point={point} entries={entries} onClose={() => setMenuOpen(false)} />}
      {picker !== null && (
        <RecordPicker which={picker} point={point} recordRef={ref} record={record} write={writer.common} onClose={() => setPicker(null)} />
      )}
      {sheetPoint !== null && (
        <TimeSheet point={sheetPoint} kind={entry.kind} record={record} onChange={write} onClose={() => setSheetPoint(null)} />
      )}
    </>
  );
}
