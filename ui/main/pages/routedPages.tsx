// The pages the routes show. Each is a stand-in that its own view replaces;
// the container pages already sit inside their header and tabs.

import { ContainerFrame } from '../container/ContainerFrame';
import { PlaceholderPage } from './PlaceholderPage';

export const InboxPage = () => <PlaceholderPage title="Inbox" />;
export const TodayPage = () => <PlaceholderPage title="Today" />;
export const CalendarPage = () => <PlaceholderPage title="Calendar" />;
export const ArchivePage = () => <PlaceholderPage title="归档" />;
export const TrashPage = () => <PlaceholderPage title="回收站" />;
export const CaptureLabPage = () => <PlaceholderPage title="Capture lab" />;
export const AgentLabPage = () => <PlaceholderPage title="Agent lab" />;
export { DiagnosticsPage } from '../diagnostics/DiagnosticsPage';

export const ProjectListPage = () => (
  <ContainerFrame kind="project">
    <PlaceholderPage title="列表" nested />
  </ContainerFrame>
);
export const ProjectTimelinePage = () => (
  <ContainerFrame kind="project" anyStatus>
    <PlaceholderPage title="时间线" nested />
  </ContainerFrame>
);
export const FolderListPage = () => (
  <ContainerFrame kind="folder">
    <PlaceholderPage title="列表" nested />
  </ContainerFrame>
);
export const FolderTimelinePage = () => (
  <ContainerFrame kind="folder">
    <PlaceholderPage title="时间线" nested />
  </ContainerFrame>
);
