// Sends a sidebar drop to the core: the folder change first, then the
// top-level order, then every folder's order one after another.

import { commandClient, unwrapResult } from '../../shared/client';
import { nowStamp } from '../data/dates';
import { loadSlices, reloadsAfter, type PageStore } from '../data/pageStore';
import { moveProject } from '../data/recordCommands';
import { afterWrite } from '../data/sidebarActions';
import type { SidebarDropPlan } from './sidebarDropPlan';

export async function applyDropPlan(plan: SidebarDropPlan, store: PageStore): Promise<void> {
  await afterWrite(async () => {
    if (plan.movedProject) await moveProject(plan.movedProject.id, plan.movedProject.folderId, nowStamp());
    await unwrapResult(commandClient.reorderSidebar(plan.topOrder));
    for (const children of plan.childrenByFolder.values()) await unwrapResult(commandClient.reorderSidebar(children));
  }, () => loadSlices(reloadsAfter.sidebar, store));
}
