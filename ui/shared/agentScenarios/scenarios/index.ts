// Every agent-lab scenario in the order the lab lists them.

import type { AgentScenario } from '../types';
import { c1ScreenshotThreeChanges, c2RuleFromHabit, c3MeetingGaps, c4PersonFilterAnalysis, c5ContextPack, c6ResumePoint, c7WhyItSlipped } from './complex';
import {
  calendarPutOn,
  calendarTakeOff,
  duplicateHint,
  itemBatchCreate,
  memoryRemember,
  reminderOnTask,
  reminderWithoutTask,
  threeAtOnce,
} from './calendarAndCapture';
import {
  fieldAttachmentRemove,
  fieldBodyRewrite,
  fieldChecklist,
  fieldNoteDate,
  fieldPeople,
  fieldProject,
  fieldRecurring,
  fieldStar,
  fieldTag,
  fieldTitle,
  itemPostpone,
} from './fields';
import { folderArchive, folderCreate, folderDelete, folderRename } from './folders';
import { itemCapture, itemComplete, itemConvertLossy, itemDelete, itemFile, itemNoteToTask } from './items';
import { projectArchive, projectCreate, projectDelete, projectMoveFolder, projectRename } from './projects';
import { queryBeyondFilters, queryCount, queryList } from './queries';
import { personCreate, personDelete, personMerge, personRename, tagCreate, tagDelete, tagRename } from './tagsAndPeople';

export const agentScenarios: readonly AgentScenario[] = [
  folderCreate,
  folderRename,
  folderArchive,
  folderDelete,
  projectCreate,
  projectRename,
  projectMoveFolder,
  projectArchive,
  projectDelete,
  itemCapture,
  itemComplete,
  itemPostpone,
  itemConvertLossy,
  itemBatchCreate,
  itemDelete,
  memoryRemember,
  itemFile,
  itemNoteToTask,
  fieldProject,
  fieldTitle,
  fieldStar,
  fieldPeople,
  fieldChecklist,
  fieldBodyRewrite,
  fieldAttachmentRemove,
  fieldTag,
  fieldNoteDate,
  fieldRecurring,
  tagCreate,
  tagRename,
  tagDelete,
  personCreate,
  personRename,
  personDelete,
  personMerge,
  calendarPutOn,
  calendarTakeOff,
  reminderOnTask,
  reminderWithoutTask,
  threeAtOnce,
  duplicateHint,
  queryCount,
  queryList,
  queryBeyondFilters,
  c1ScreenshotThreeChanges,
  c2RuleFromHabit,
  c3MeetingGaps,
  c4PersonFilterAnalysis,
  c5ContextPack,
  c6ResumePoint,
  c7WhyItSlipped,
];

const leadingNumber = (section: string): number => {
  const match = /^(\d+)/.exec(section);
  return match ? Number(match[1]) : Number.POSITIVE_INFINITY;
};

/** The distinct sections, ordered by their leading number; one without a number goes last. */
export function scenarioSections(scenarios: readonly AgentScenario[] = agentScenarios): string[] {
  const sections = [...new Set(scenarios.map((s) => s.section))];
  return sections.sort((a, b) => leadingNumber(a) - leadingNumber(b));
}

export function findScenario(id: string): AgentScenario | null {
  return agentScenarios.find((s) => s.id === id) ?? null;
}
