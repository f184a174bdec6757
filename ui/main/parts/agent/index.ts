// What the list pages, the sidebar and the calendar use of the agent bridge.

export { focusPending, TouchedRow } from './touchedRow';
export { FocusFlash } from './focusFlash';
export { useAiView, aiFilterOf, aiViewOf, type AiListFilter, type AiListView, type AiViewInput } from './applyAiView';
export { jumpRoute } from './jumpRoute';
export { selectActivity, selectCalendarAim, selectFocused, selectFocusSeq, selectStagedIds, selectTouched } from '../../data/agentSelectors';
