// The main window's navigation: brand, fixed entries with counts, the tree
// of folders and projects, the shelves and the account row.

import { useEffect } from 'react';
import { NavLink, useNavigate } from 'react-router';
import { toInbox, toToday, writeDroppedRecord, type RecordTime } from '../parts/carry/dropRecord';
import { useRecordDropTarget } from '../parts/carry/useRecordDropTarget';
import { loadEvents, loadFolders, loadProjects, loadTasks } from '../data/pageStore';
import type { RecordPatch, RecordRef } from '../data/records';
import { showNotice } from '../data/notices';
import { inboxCount, todayCount } from './sidebarCounts';
import { SidebarTree } from './SidebarTree';
import { useRecordWriter } from '../data/usePageTools';
import { usePaintedSince } from '../data/afterPaint';
import { useAppDispatch, useAppSelector, useAppStore } from '../data/storeHooks';

// Placeholders until there are accounts.
const accountName = 'Tolvik 用户';
const accountEmail = 'me@example.com';

interface DropLinkProps {
  to: string;
  label: string;
  count: number;
  patch: (time: RecordTime) => RecordPatch;
  notice: string;
}

function DropLink({ to, label, count, patch, notice }: DropLinkProps) {
  const writer = useRecordWriter();
  const store = useAppStore();
  const navigate = useNavigate();
  const drop = useRecordDropTarget((ref: RecordRef) => {
    // A failed save is not reported, and no notice claims it moved.
    void writeDroppedRecord(store, writer, ref, patch).then((moved) => {
      if (moved.ok) showNotice(notice, { label: '前往', onClick: () => navigate(to) });
    });
  });
  return (
    <li ref={drop.ref} className={drop.hovered ? 'drop-over' : undefined}>
      <NavLink to={to} className="sidebar-link">
        <span>{label}</span>
        {count > 0 && <span className="sidebar-count">{count}</span>}
      </NavLink>
    </li>
  );
}

function PlainLink({ to, label, end }: { to: string; label: string; end?: boolean }) {
  return (
    <li>
      <NavLink to={to} end={end} className="sidebar-link">
        {label}
      </NavLink>
    </li>
  );
}

export function Sidebar() {
  const dispatch = useAppDispatch();
  const tasks = useAppSelector((s) => s.task.all);
  const events = useAppSelector((s) => s.event.items);
  const projects = useAppSelector((s) => s.project.items);
  // The counts pass over every record: when the records first arrive they
  // show a frame after the page's first rows rather than holding them up.
  const countsShown = usePaintedSince(tasks.length > 0 || events.length > 0);

  useEffect(() => {
    void dispatch(loadTasks());
    void dispatch(loadEvents());
    void dispatch(loadProjects());
    void dispatch(loadFolders());
  }, [dispatch]);

  return (
    <nav className="sidebar" aria-label="Main navigation">
      <div className="sidebar-brand" {...{ windowDragRegion: 'deep' }}>
        <span className="brand-mark" aria-hidden="true">
          T
        </span>
        <span className="brand-name">Tolvik</span>
        <button type="button" className="sidebar-collapse" aria-label="Collapse sidebar" {...{ windowDragRegion: 'false' }}>
          ⟨
        </button>
      </div>
      <ul className="sidebar-menu">
        <DropLink
          to="/inbox"
          label="Inbox"
          count={countsShown ? inboxCount(tasks) : 0}
          patch={toInbox}
          notice="已移到 Inbox"
        />
        <DropLink
          to="/today"
          label="Today"
          count={countsShown ? todayCount(tasks, events, projects) : 0}
          patch={toToday}
          notice="已排到今天"
        />
        <PlainLink to="/calendar" label="Calendar" end />
        <PlainLink to="/calendar/lab" label="Capture lab" />
        <PlainLink to="/agent/lab" label="Agent lab" />
      </ul>
      <SidebarTree countsShown={countsShown} />
      <ul className="sidebar-menu">
        <PlainLink to="/archive" label="Archive" />
        <PlainLink to="/trash" label="Trash" />
      </ul>
      <button type="button" className="sidebar-account" aria-label="Account and settings">
        <span className="account-avatar" aria-hidden="true">
          {accountName.charAt(0)}
        </span>
        <span className="account-text">
          <span className="account-name">{accountName}</span>
          <span className="account-email">{accountEmail}</span>
        </span>
        <span className="account-chevron" aria-hidden="true">
          ⇅
        </span>
      </button>
    </nav>
  );
}
