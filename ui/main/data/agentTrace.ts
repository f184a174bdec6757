// What the capture panel's agent did in this window: records it touched, the
// proposal it staged, the temporary filter or view it set, and where it asked
// the window to look. Written by the agent bridge, read by lists, the
// sidebar, the calendar and the labs.

import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { FilterIntent } from '../../shared/filterIntent';

export interface TouchMark {
  verb: string;
  /** Epoch milliseconds. */
  at: number;
  opId: string;
}

export interface ActivityEntry {
  opId: string;
  /** Epoch milliseconds. */
  at: number;
  verb: string;
  entities: { id: string; title: string }[];
}

export interface StagedProposal {
  /** The proposal's round id. */
  opId: string;
  /** Every object the proposal created, in creation order. */
  created: {
    /** The proposal item's key. */
    key: string;
    id: string;
    kind: 'folder' | 'project' | 'task' | 'note' | 'event';
    title: string;
  }[];
}

export interface FilterChip {
  id: string;
  label: string;
}

export interface AiFilter {
  /** The route it belongs to. */
  path: string;
  chips: FilterChip[];
}

export interface AiView {
  path: string;
  intent: FilterIntent;
}

export interface CalendarAim {
  dateKey: string;
  view: 'week' | 'month';
}

export interface AgentTraceState {
  touched: Record<string, TouchMark>;
  focused: string | null;
  focusSeq: number;
  filter: AiFilter | null;
  aiView: AiView | null;
  /** Newest first. */
  activity: ActivityEntry[];
  proposal: StagedProposal | null;
  /** "ghost:<item key>" or "id:<record id>". */
  locate: string | null;
  calendarAim: CalendarAim | null;
}

const initialState: AgentTraceState = {
  touched: {},
  focused: null,
  focusSeq: 0,
  filter: null,
  aiView: null,
  activity: [],
  proposal: null,
  locate: null,
  calendarAim: null,
};

export const agentTraceSlice = createSlice({
  name: 'agentTrace',
  initialState,
  reducers: {
    agentActed(state, action: PayloadAction<ActivityEntry>) {
      const { opId, at, verb, entities } = action.payload;
      for (const entity of entities) state.touched[entity.id] = { verb, at, opId };
      state.activity.unshift(action.payload);
    },
    touchSeen(state, action: PayloadAction<string>) {
      delete state.touched[action.payload];
    },
    allTouchesSeen(state) {
      state.touched = {};
    },
    filterApplied(state, action: PayloadAction<AiFilter>) {
      state.filter = action.payload;
    },
    filterCleared(state) {
      state.filter = null;
    },
    /** Removes the chip with this id; the filter goes with its last chip. */
    filterChipRemoved(state, action: PayloadAction<string>) {
      if (!state.filter) return;
      state.filter.chips = state.filter.chips.filter((chip) => chip.id !== action.payload);
      if (state.filter.chips.length === 0) state.filter = null;
    },
    aiViewApplied(state, action: PayloadAction<AiView>) {
      state.aiView = action.payload;
    },
    aiViewCleared(state) {
      state.aiView = null;
    },
    proposalStaged(state, action: PayloadAction<StagedProposal>) {
      state.proposal = action.payload;
    },
    proposalCleared(state) {
      state.proposal = null;
    },
    calendarAimed(state, action: PayloadAction<CalendarAim>) {
      state.calendarAim = action.payload;
    },
    calendarAimDone(state) {
      state.calendarAim = null;
    },
    locateAsked(state, action: PayloadAction<string>) {
      state.locate = action.payload;
    },
    locateDone(state) {
      state.locate = null;
    },
    rowFocused(state, action: PayloadAction<string | null>) {
      state.focused = action.payload;
      if (action.payload !== null) state.focusSeq += 1;
    },
  },
});

export const {
  agentActed,
  touchSeen,
  allTouchesSeen,
  filterApplied,
  filterCleared,
  filterChipRemoved,
  aiViewApplied,
  aiViewCleared,
  proposalStaged,
  proposalCleared,
  calendarAimed,
  calendarAimDone,
  locateAsked,
  locateDone,
  rowFocused,
} = agentTraceSlice.actions;

/** The AI filter, for the page at this path only. */
export function aiFilterFor(state: { agentTrace: AgentTraceState }, path: string): AiFilter | null {
  const filter = state.agentTrace.filter;
  return filter && filter.path === path ? filter : null;
}

/** The AI view, for the page at this path only. */
export function aiViewFor(state: { agentTrace: AgentTraceState }, path: string): AiView | null {
  const view = state.agentTrace.aiView;
  return view && view.path === path ? view : null;
}
