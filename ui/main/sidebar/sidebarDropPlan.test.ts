import { describe, expect, it } from 'vitest';
import { folder, project } from '../../tests/fakeSidebarCore';
import { sidebarDropPlan } from './sidebarDropPlan';
import { sidebarRows } from '../data/sidebarRows';

// Top level: folder A (holding a1, a2), project t1, folder B (collapsed, holding b1), project t2.
const folders = [folder({ id: 'A', ord: 0 }), folder({ id: 'B', ord: 2, collapsed: true })];
const projects = [
  project({ id: 'a1', folderId: 'A', ord: 0 }),
  project({ id: 'a2', folderId: 'A', ord: 1 }),
  project({ id: 't1', ord: 1 }),
  project({ id: 'b1', folderId: 'B', ord: 0 }),
  project({ id: 't2', ord: 3 }),
];
const rows = sidebarRows(folders, projects, new Map());

const plan = (carriedId: string, overId: string, depthStep = 0) => {
  const p = sidebarDropPlan({ rows, carriedId, overId, depthStep, projects });
  return p && { top: p.topOrder, children: Object.fromEntries(p.childrenByFolder), moved: p.movedProject };
};

describe('sidebarDropPlan', () => {
  it('builds the rows the plan works on: a collapsed folder hides its projects', () => {
    expect(rows.map((r) => (r.kind === 'folder' ? r.folder.id : `${r.project.id}@${r.depth}`))).toEqual([
      'A', 'a1@1', 'a2@1', 't1@0', 'B', 't2@0',
    ]);
  });

  it.each([
    ['reorders top-level projects', 't2', 't1', 0, ['A', 't2', 't1', 'B'], { A: ['a1', 'a2'], B: ['b1'] }, null],
    ['a step right on its own place under a folder row nests it', 't2', 't2', 1, ['A', 't1', 'B'], { A: ['a1', 'a2'], B: ['b1', 't2'] }, { id: 't2', folderId: 'B' }],
    ['a step left takes the last project out of its folder', 'a2', 'a2', -1, ['A', 'a2', 't1', 'B', 't2'], { A: ['a1'], B: ['b1'] }, { id: 'a2', folderId: null }],
    ['under another top-level project it can never become a child', 't2', 't2', 0, ['A', 't1', 'B', 't2'], { A: ['a1', 'a2'], B: ['b1'] }, null],
    ['two steps right count as one', 't1', 't1', 2, ['A', 'B', 't2'], { A: ['a1', 'a2', 't1'], B: ['b1'] }, { id: 't1', folderId: 'A' }],
    ['a child keeps its folder when reordered inside it', 'a2', 'a1', 0, ['A', 't1', 'B', 't2'], { A: ['a2', 'a1'], B: ['b1'] }, null],
    ['a carried folder keeps its projects and takes its place', 'A', 't2', 0, ['t1', 'B', 't2', 'A'], { A: ['a1', 'a2'], B: ['b1'] }, null],
  ])('%s', (_name, carried, over, step, top, children, moved) => {
    expect(plan(carried, over, step)).toEqual({ top, children, moved });
  });

  it('a project moved above every row goes to the top level whatever the step', () => {
    expect(plan('a1', 'A', 1)).toEqual({
      top: ['a1', 'A', 't1', 'B', 't2'],
      children: { A: ['a2'], B: ['b1'] },
      moved: { id: 'a1', folderId: null },
    });
  });

  it('answers nothing for a row it does not know', () => {
    expect(plan('zz', 't1')).toBeNull();
  });
});
