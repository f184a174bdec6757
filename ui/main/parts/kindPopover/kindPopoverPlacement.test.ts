import { describe, expect, it } from 'vitest';
import { kindPopoverPlacement } from './kindPopoverPlacement';

describe('kind popover placement', () => {
  const window = { width: 1280, height: 820 };
  it.each<[string, { x: number; y: number }, number, { left: number; top: number }]>([
    ['in the middle it stands at the point', { x: 300, y: 200 }, 300, { left: 300, top: 200 }],
    ['near the left edge it keeps 8 px', { x: 2, y: 200 }, 300, { left: 8, top: 200 }],
    ['near the right edge it ends 8 px short', { x: 1200, y: 200 }, 300, { left: 852, top: 200 }],
    ['near the bottom it is lifted to end 8 px short', { x: 300, y: 700 }, 300, { left: 300, top: 512 }],
    ['a tall one is lifted no higher than 8 px below the top', { x: 300, y: 100 }, 900, { left: 300, top: 8 }],
    ['at the very top it is not lifted', { x: 300, y: 4 }, 900, { left: 300, top: 4 }],
    ['in the bottom right corner both hold', { x: 1279, y: 819 }, 200, { left: 852, top: 612 }],
  ])('%s', (_, point, height, placement) => {
    expect(kindPopoverPlacement(point, height, window)).toEqual(placement);
  });
});
