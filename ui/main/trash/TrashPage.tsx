// The bin: folders, projects and records binned on their own, each to be
// restored or removed for good, and a button that empties it all.

import { CalendarDays, SquareCheck, StickyNote } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { commandClient, unwrapResult } from '../../shared/client';
import { showFailure } from '../data/notices';
import { leftFolderLine, shelfGroups, shelfTime, type ShelfGroup } from '../parts/shelf/shelfGroups';
import { ShelfRows } from '../parts/shelf/ShelfRows';
import { deleteWithUndo } from '../data/deleteWithUndo';
import { usePageLoads } from '../data/listHooks';
import type { SliceName } from '../data/pageStore';
import { storeRecordBin } from '../data/recordCommands';
import { splitItemsByKind } from '../data/records';
import type { ContainerRef } from '../data/sidebarActions';
import { useRecordWriter, useSidebarActions } from '../data/usePageTools';
import { ConfirmDialog } from '../parts/widgets/ConfirmDialog';
import { trashEntries, type BinRecordRow } from '../data/trashEntries';
import { useAppSelector, useAppStore } from '../data/storeHooks';
import '../parts/shelf/shelf.css';

const kindIcons = { task: SquareCheck, note: StickyNote, event: CalendarDays } as const;
const kindNames = { task: '待办', note: '笔记', event: '日程' } as const;

interface Question {
  title: string;
  body: string;
  confirmLabel: string;
  run: () => Promise<void>;
}

/** The question before removing a folder or project for good. */
export function purgeQuestionTexts(name: string, listedProjects: number) {
  return {
    title: `彻底删除「${name || '未命名'}」？`,
    body:
      listedProjects === 0 ? '删掉之后拿不回来了。' : `这个文件夹和它里面的 ${listedProjects} 个项目都会被删掉，拿不回来了。`,
  };
}

export function emptyBinTexts(groups: number, records: number) {
  return {
    title: '清空回收站？',
    body: `回收站里的 ${groups} 组列表和 ${records} 条记录都会被删掉，拿不回来了。`,
  };
}

const trashSlices: readonly SliceName[] = ['folder', 'project', 'task', 'note', 'event'];

export function TrashPage() {
  const store = useAppStore();
  const actions = useSidebarActions();
  const writer = useRecordWriter();
  const bin = useMemo(() => deleteWithUndo(writer.common, storeRecordBin(store)), [writer, store]);
  const folders = useAppSelector((s) => s.folder.items);
  const projects = useAppSelector((s) => s.project.items);
  const tasks = useAppSelector((s) => s.task.all);
  const notes = useAppSelector((s) => s.note.items);
  const events = useAppSelector((s) => s.event.items);
  const shelvesReady = useAppSelector((s) => s.folder.load === 'ready' && s.project.load === 'ready');
  const [rows, setRows] = useState<BinRecordRow[] | null>(null);
  const [line, setLine] = useState('');
  const [question, setQuestion] = useState<Question | null>(null);
  const [busy, setBusy] = useState(false);

  // Only the newest read's answer is shown, however the answers arrive.
  const reads = useRef(0);
  const readRows = useCallback(async () => {
    const read = ++reads.current;
    const split = splitItemsByKind(await unwrapResult(commandClient.listTrash()));
    if (read === reads.current) setRows(trashEntries(split.tasks, split.notes, split.events));
  }, []);

  usePageLoads(trashSlices);

  // Read the bin again whenever a record list changed.
  useEffect(() => {
    readRows().catch(() => {});
  }, [readRows, tasks, notes, events]);

  const groups = shelfGroups(folders, projects, 'trashed');
  const recordRows = rows ?? [];

  /** Runs one restore or purge; a failure keeps the rows as last read and says so. */
  const attempt = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (error) {
      showFailure(error);
    } finally {
      setBusy(false);
    }
  };

  const restoreShelved = (ref: ContainerRef) =>
    void attempt(async () => {
      const result = await actions.restore(ref);
      if (ref.kind === 'project') setLine(result.movedOut ? leftFolderLine(result.leftFolderName, '回收站') : '');
    });

  const askPurgeShelved = (ref: ContainerRef, name: string, group: ShelfGroup) => {
    const listed = ref.kind === 'folder' && group.folder?.id === ref.id ? group.projects.length : 0;
    setQuestion({
      ...purgeQuestionTexts(name, listed),
      confirmLabel: '彻底删除',
      run: () => actions.purge(ref),
    });
  };

  const restoreRecord = (row: BinRecordRow) =>
    void attempt(async () => {
      const restored = await bin.restore(row.ref);
      if (restored.ok) await readRows();
    });

  const askPurgeRecord = (row: BinRecordRow) =>
    setQuestion({
      ...purgeQuestionTexts(row.title, 0),
      confirmLabel: '彻底删除',
      run: async () => {
        await bin.purge(row.ref);
        await readRows();
      },
    });

  const askEmpty = () =>
    setQuestion({
      ...emptyBinTexts(groups.length, recordRows.length),
      confirmLabel: '清空',
      run: async () => {
        // One purge after another: records first, then each group's own
        // projects, then its folder (which takes what is left in it).
        for (const row of recordRows) await bin.purge(row.ref);
        await readRows();
        for (const group of groups) {
          for (const { project, carried } of group.projects) {
            if (!carried) await actions.purge({ kind: 'project', id: project.id });
          }
          if (group.folder) await actions.purge({ kind: 'folder', id: group.folder.id });
        }
      },
    });

  const empty = groups.length === 0 && recordRows.length === 0;

  return (
    <section className="shelf-page">
      <header className="shelf-header">
        <h1>回收站</h1>
        {!empty && (
          <button type="button" disabled={busy} onClick={askEmpty}>
            清空回收站
          </button>
        )}
      </header>
      {line && <p className="shelf-line">{line}</p>}
      {empty && shelvesReady && rows !== null && <p className="shelf-empty">回收站是空的。</p>}
      {groups.length > 0 && (
        <ShelfRows
          groups={groups}
          disabled={busy}
          buttons={[
            { label: '还原', onClick: (ref) => restoreShelved(ref) },
            { label: '彻底删除', danger: true, onClick: askPurgeShelved },
          ]}
        />
      )}
      {recordRows.length > 0 && (
        <>
          <h2 className="shelf-section-title">记录</h2>
          <ul className="shelf-list">
            {recordRows.map((row) => {
              const kind = row.ref.kind as keyof typeof kindIcons;
              const Icon = kindIcons[kind];
              return (
                <li key={row.ref.id} className="shelf-row">
                  <Icon className="shelf-icon" size={16} aria-label={kindNames[kind]} />
                  <span className={row.title ? 'shelf-name' : 'shelf-name muted'}>{row.title || '未命名'}</span>
                  <span className="shelf-time">{shelfTime(row.at)}</span>
                  <button type="button" className="shelf-button" disabled={busy} onClick={() => restoreRecord(row)}>
                    还原
                  </button>
                  <button type="button" className="shelf-button danger" disabled={busy} onClick={() => askPurgeRecord(row)}>
                    彻底删除
                  </button>
                </li>
              );
            })}
          </ul>
        </>
      )}
      {question && (
        <ConfirmDialog
          title={question.title}
          body={question.body}
          confirmLabel={question.confirmLabel}
          onCancel={() => setQuestion(null)}
          onConfirm={() => {
            const { run } = question;
            setQuestion(null);
            void attempt(run);
          }}
        />
      )}
    </section>
  );
}
