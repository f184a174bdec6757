// The pages the routes show, each from its own view's folder.

export { InboxPage } from '../lists/InboxPage';
export { TodayPage } from '../today/TodayPage';
export { CalendarPage } from '../calendar/CalendarPage';
export { ArchivePage } from '../archive/ArchivePage';
export { TrashPage } from '../trash/TrashPage';
export { CaptureLabPage } from '../labs/CaptureLabPage';
export { AgentLabPage } from '../labs/agent/AgentLabPage';
export { DiagnosticsPage } from '../diagnostics/DiagnosticsPage';

export { ProjectListPage } from '../lists/ProjectListPage';
export { ProjectTimelinePage, FolderTimelinePage } from '../timeline/TimelinePages';
export { FolderListPage } from '../lists/FolderListPage';
