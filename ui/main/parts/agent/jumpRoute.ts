// The route a jump from the capture panel opens.

import type { JumpTarget } from '../../../shared/agentTracePayload';

export function jumpRoute(target: JumpTarget): string {
  switch (target.view) {
    case 'project':
      return target.projectId ? `/project/${target.projectId}` : '/today';
    case 'folder':
      // A folder's identifier travels in `projectId`.
      return target.projectId ? `/folder/${target.projectId}` : '/today';
    case 'inbox':
      return '/inbox';
    case 'calendar':
      return '/calendar';
    default:
      return '/today';
  }
}
