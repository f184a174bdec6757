// The calendar's sizes and timings, shared by layout, gestures and styles.

export const hourHeight = 46;
export const gridHeight = 24 * hourHeight;
export const smallestBlockPx = 18;
export const shortestLaidOutMinutes = 15;
export const timeRangeShownPx = 32;
/** A block this tall has room for its title and two lines of time (14 px lines, 2 px padding above and below). */
export const twoTimeLinesPx = 46;
export const firstHourInView = 7;
export const nowRefreshMs = 30_000;
/** Days either side of the anchor whose appearances are worked out. */
export const occurrenceWindowDays = 60;

export const allDayLanePx = 22;
export const allDaySlotPx = 19;
export const allDayMostLanes = 20;
export const allDayTopPx = 2;

export const monthRowMinPx = 96;
export const monthFirstLanePx = 26;
export const monthLanePx = 20;
export const monthSlotPx = 17;

export const monthWindowWeeks = 40;
export const monthWindowLeadDays = 84;
export const monthWindowGrowWeeks = 8;
export const monthWindowMostWeeks = 96;

/** How far the pointer travels before a press becomes a drag. */
export const dragThresholdPx = 4;
/** How close to a block's bottom edge a press takes the resize grip. */
export const resizeGripPx = 6;
export const snapMinutes = 15;

/** The title a record made by dragging starts with. */
export const newEventTitle = '新事件';
