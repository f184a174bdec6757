import { describe, expect, it } from 'vitest';
import { withinBudget } from './useRowBudget';

describe('withinBudget', () => {
  const groups = [
    { key: 'a', items: [1, 2, 3] },
    { key: 'b', items: [4, 5] },
    { key: 'c', items: [6] },
  ];
  it.each([
    [10, [[1, 2, 3], [4, 5], [6]]],
    [4, [[1, 2, 3], [4], []]],
    [2, [[1, 2], [], []]],
    [0, [[], [], []]],
  ])('a budget of %i rows', (budget, expected) => {
    const cut = withinBudget(groups, budget);
    expect(cut.map((g) => g.items)).toEqual(expected);
    expect(cut.map((g) => g.key)).toEqual(['a', 'b', 'c']);
  });
});
