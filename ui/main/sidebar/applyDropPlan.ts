// Sends a sidebar drop to the core: the folder change first, then the
// top-level order, then every folder's order one after another.

import { commandClient, unwrapResult } from '../../shared/client';
import { nowStamp } from '../dates';
import { loadSlices, pageStore, reloadsAfter, type PageStore } from '../pageStore';
import { moveProject } from '../recordCommands';
import { afterWrite } from './sidebarActions';
import type { SidebarDropPlan } from './sidebarDropPlan';

export async function applyDropPlan(plan: SidebarDropPlan, store: PageStore = pageStore): Promise<void> {
  await afterWrite(async () => {
    if (plan.movedProject) await moveProject(plan.movedProject.id, plan.movedProject.folderId, nowStamp());
    await unwrapResult(commandClient.reorderSidebar(plan.topOrder));
    for (const children of plan.childrenByFolder.values()) await unwrapResult(commandClient.reorderSidebar(children));
  }, () => loadSlices(reloadsAfter.sidebar, store));
}
