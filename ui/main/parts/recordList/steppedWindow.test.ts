import { describe, expect, it } from 'vitest';
import { steppedWindow, windowStep } from './useWindowedRows';

describe('steppedWindow', () => {
  const overscan = 25;
  const count = 2000;
  const at = (startIndex: number, endIndex: number, rows = count) => steppedWindow({ startIndex, endIndex, overscan, count: rows });

  it.each([
    ['at the top', 0, 23],
    ['a little way down', 40, 63],
    ['in the middle', 1000, 1023],
    ['near the end', 1970, 1993],
    ['at the end', 1976, 1999],
  ])('keeps the view and the overscan on both sides, on whole blocks, %s', (_, start, end) => {
    const { from, to } = at(start, end);
    expect(from).toBeLessThanOrEqual(Math.max(0, start - overscan));
    expect(to).toBeGreaterThanOrEqual(Math.min(count - 1, end + overscan));
    expect(from % windowStep).toBe(0);
    expect(to === count - 1 || (to + 1) % windowStep === 0).toBe(true);
    expect(to - from + 1).toBeLessThanOrEqual(end - start + 1 + 2 * overscan + 2 * (windowStep - 1));
  });

  it('moves each edge a block at a time, not a row at a time', () => {
    const froms = new Set<number>();
    const tos = new Set<number>();
    for (let start = 1000; start < 1000 + 3 * windowStep; start++) {
      const { from, to } = at(start, start + 23);
      froms.add(from);
      tos.add(to);
    }
    // Three blocks of rows scrolled over: each edge took at most four places, not 3 × windowStep.
    expect(froms.size).toBeLessThanOrEqual(4);
    expect(tos.size).toBeLessThanOrEqual(4);
  });

  it('holds a list shorter than a block whole', () => {
    expect(at(0, 4, 5)).toEqual({ from: 0, to: 4 });
  });
});
