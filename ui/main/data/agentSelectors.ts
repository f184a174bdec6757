// What the views read of the agent's marks in this window, beside the slice that holds them.

import { createSelector } from '@reduxjs/toolkit';
import type { PageState } from './pageStore';

const stagedProposal = (state: PageState) => state.agentTrace.proposal;

/** Identifiers of everything the staged proposal created (shown in the proposed style). */
export const selectStagedIds = createSelector([stagedProposal], (proposal) => new Set(proposal?.created.map((c) => c.id) ?? []));

export const selectFocused = (state: PageState) => state.agentTrace.focused;
export const selectFocusSeq = (state: PageState) => state.agentTrace.focusSeq;
export const selectTouched = (state: PageState, id: string) => state.agentTrace.touched[id];
/** The calendar consumes it and then dispatches `calendarAimDone`. */
export const selectCalendarAim = (state: PageState) => state.agentTrace.calendarAim;
/** Newest first. */
export const selectActivity = (state: PageState) => state.agentTrace.activity;
