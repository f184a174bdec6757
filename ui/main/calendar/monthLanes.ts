// Lanes for the spans of one row of days: each span takes the first lane
// free on all its days; what finds no lane is counted on each of its days.

export interface LaneSpan {
  id: string;
  startKey: string;
  endKey: string;
}

export interface LanePlacement {
  id: string;
  row: number;
  columnStart: number;
  columnSpan: number;
}

export interface LaneLayout {
  placements: LanePlacement[];
  /** Per day column, how many spans were left without a lane. */
  hidden: number[];
}

export function monthLanes(spans: readonly LaneSpan[], dayKeys: readonly string[], mostLanes: number): LaneLayout {
  const days = dayKeys.length;
  const hidden = new Array<number>(days).fill(0);
  if (days === 0) return { placements: [], hidden };
  const first = dayKeys[0]!;
  const last = dayKeys[days - 1]!;

  const clipped: { id: string; start: number; end: number; startKey: string; order: number }[] = [];
  spans.forEach((span, order) => {
    if (span.startKey > last || span.endKey < first) return;
    let start = 0;
    while (dayKeys[start]! < span.startKey) start++;
    let end = days - 1;
    while (dayKeys[end]! > span.endKey) end--;
    if (end < start) return;
    clipped.push({ id: span.id, start, end, startKey: span.startKey, order });
  });
  clipped.sort(
    (a, b) =>
      b.end - b.start - (a.end - a.start) ||
      (a.startKey < b.startKey ? -1 : a.startKey > b.startKey ? 1 : 0) ||
      a.order - b.order,
  );

  const lanes: boolean[][] = [];
  const placements: LanePlacement[] = [];
  const free = (lane: boolean[], start: number, end: number) => {
    for (let d = start; d <= end; d++) if (lane[d]) return false;
    return true;
  };
  for (const span of clipped) {
    let row = lanes.findIndex((lane) => free(lane, span.start, span.end));
    if (row < 0 && lanes.length < mostLanes) {
      lanes.push(new Array<boolean>(days).fill(false));
      row = lanes.length - 1;
    }
    if (row < 0) {
      for (let d = span.start; d <= span.end; d++) hidden[d]!++;
      continue;
    }
    const lane = lanes[row]!;
    for (let d = span.start; d <= span.end; d++) lane[d] = true;
    placements.push({ id: span.id, row, columnStart: span.start, columnSpan: span.end - span.start + 1 });
  }
  return { placements, hidden };
}

/** Lanes used by a layout. */
export const lanesUsed = (layout: LaneLayout): number =>
  layout.placements.reduce((most, p) => Math.max(most, p.row + 1), 0);

export interface MonthRowLayout extends LaneLayout {
  /** The lane holding the "+N more" buttons, or null when nothing overflows. */
  moreLane: number | null;
}

/**
 * A month row: as many lanes as fit; when a day overflows and more than
 * one lane fits, one lane is given up to the "+N more" buttons.
 */
export function monthRowLayout(spans: readonly LaneSpan[], dayKeys: readonly string[], lanesThatFit: number): MonthRowLayout {
  const full = monthLanes(spans, dayKeys, lanesThatFit);
  if (lanesThatFit <= 1 || !full.hidden.some((n) => n > 0)) return { ...full, moreLane: null };
  return { ...monthLanes(spans, dayKeys, lanesThatFit - 1), moreLane: lanesThatFit - 1 };
}
