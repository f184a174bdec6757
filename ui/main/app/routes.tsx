// The main window's routes: every page sits inside the shell.

import { Navigate, type RouteObject } from 'react-router';
import {
  AgentLabPage,
  ArchivePage,
  CalendarPage,
  CaptureLabPage,
  DiagnosticsPage,
  FolderListPage,
  FolderTimelinePage,
  InboxPage,
  ProjectListPage,
  ProjectTimelinePage,
  TodayPage,
  TrashPage,
} from './routedPages';
import { NotFoundLine } from './shell/NotFoundLine';
import { RouteErrorLine } from './shell/RouteErrorLine';
import { Shell } from './shell/Shell';

export const mainRoutes: RouteObject[] = [
  {
    path: '/',
    element: <Shell />,
    errorElement: <RouteErrorLine />,
    children: [
      { index: true, element: <Navigate to="/today" replace /> },
      // The desktop shell opens the window on its entry document itself.
      { path: 'index.html', element: <Navigate to="/today" replace /> },
      { path: 'inbox', element: <InboxPage /> },
      { path: 'today', element: <TodayPage /> },
      { path: 'calendar', element: <CalendarPage /> },
      { path: 'project/:projectId', element: <ProjectListPage /> },
      { path: 'project/:projectId/timeline', element: <ProjectTimelinePage /> },
      { path: 'folder/:folderId', element: <FolderListPage /> },
      { path: 'folder/:folderId/timeline', element: <FolderTimelinePage /> },
      { path: 'archive', element: <ArchivePage /> },
      { path: 'trash', element: <TrashPage /> },
      { path: 'calendar/lab', element: <CaptureLabPage /> },
      { path: 'agent/lab', element: <AgentLabPage /> },
      { path: 'beta-diagnostics', element: <DiagnosticsPage /> },
      // Any other path stays inside the shell, sidebar and all.
      { path: '*', element: <NotFoundLine /> },
    ],
  },
];
