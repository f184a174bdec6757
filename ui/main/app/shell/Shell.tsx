// The frame around every page: sidebar, drag strip, the routed page, the
// undo bar, the carry label and the notice strip.

import { Outlet } from 'react-router';
import { AgentLayer } from '../../agent/AgentLayer';
import { CarryLabel } from '../../parts/carry/CarryLabel';
import { Sidebar } from '../../sidebar/Sidebar';
import { useRecordWriter } from '../../data/usePageTools';
import { NoticeStrip } from './NoticeStrip';
import { UndoBar } from './UndoBar';
import { useDiagnosticsShortcut } from './useDiagnosticsShortcut';
import { useFileDropGuard } from './useFileDropGuard';
import './shell.css';

export function Shell() {
  const writer = useRecordWriter();
  useDiagnosticsShortcut();
  useFileDropGuard();
  return (
    <div className="shell">
      <Sidebar />
      <main className="shell-main">
        <div className="drag-strip" aria-hidden="true" {...{ windowDragRegion: '' }} />
        <div className="page-area">
          <AgentLayer />
          <Outlet />
        </div>
        <UndoBar write={writer.common} />
      </main>
      <CarryLabel />
      <NoticeStrip />
    </div>
  );
}
