// The pages the routes show. Each is a stand-in that its own view replaces;
// the container pages already sit inside their header and tabs.

import { PlaceholderPage } from './PlaceholderPage';

export { InboxPage } from '../lists/InboxPage';
export { TodayPage } from '../today/TodayPage';
export { CalendarPage } from '../calendar/CalendarPage';
export { ArchivePage } from '../archive/ArchivePage';
export { TrashPage } from '../trash/TrashPage';
export { CaptureLabPage } from '../labs/CaptureLabPage';
export const AgentLabPage = () => <PlaceholderPage title="Agent lab" />;
export { DiagnosticsPage } from '../diagnostics/DiagnosticsPage';

export { ProjectListPage } from '../lists/ProjectListPage';
export { ProjectTimelinePage, FolderTimelinePage } from '../timeline/TimelinePages';
export { FolderListPage } from '../lists/FolderListPage';
