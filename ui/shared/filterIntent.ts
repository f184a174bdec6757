// A temporary view of a list that the capture conversation asks for; the
// type travels in the agent trace, so it is generated with the event.

export type { FilterIntent } from './client';
