import { describe, expect, it } from 'vitest';
import { keepUnchanged, sameValue } from './sameValues';

describe('sameValue', () => {
  it.each([
    ['equal records', { id: 'a', tagIds: ['t1'], reminder: { rule: 'onDue' }, at: null }, { id: 'a', tagIds: ['t1'], reminder: { rule: 'onDue' }, at: null }, true],
    ['a field that differs', { id: 'a', title: 'x' }, { id: 'a', title: 'y' }, false],
    ['a list that differs in length', { ids: ['a'] }, { ids: ['a', 'b'] }, false],
    ['a key only one has', { id: 'a', at: null }, { id: 'a', other: null }, false],
    ['none and a missing value', { at: null }, {}, false],
    ['a list and an object', [], {}, false],
    ['an object with one key more', { id: 'a' }, { id: 'a', at: null }, false],
    ['equal nested lists of objects', { a: [{ id: 'x', n: [1] }] }, { a: [{ id: 'x', n: [1] }] }, true],
  ])('%s', (_name, a, b, expected) => {
    expect(sameValue(a, b)).toBe(expected);
  });
});

describe('keepUnchanged', () => {
  const old = [{ id: 'a', n: 1 }, { id: 'b', n: 2 }];
  it('keeps the old list itself when nothing changed', () => {
    expect(keepUnchanged(old, [{ id: 'a', n: 1 }, { id: 'b', n: 2 }])).toBe(old);
  });
  it('keeps the unchanged records of a changed list', () => {
    const next = keepUnchanged(old, [{ id: 'a', n: 1 }, { id: 'b', n: 3 }]);
    expect(next).not.toBe(old);
    expect(next[0]).toBe(old[0]);
    expect(next[1]).toEqual({ id: 'b', n: 3 });
  });
  it('keeps the records that moved when one before them came or went, by identifier', () => {
    const three = [{ id: 'a', n: 1 }, { id: 'b', n: 2 }, { id: 'c', n: 3 }];
    const shrunk = keepUnchanged(three, [{ id: 'a', n: 1 }, { id: 'c', n: 3 }]);
    expect(shrunk).toEqual([{ id: 'a', n: 1 }, { id: 'c', n: 3 }]);
    expect(shrunk[1]).toBe(three[2]);
    const grown = keepUnchanged(three, [{ id: 'z', n: 0 }, ...structuredClone(three)]);
    expect(grown.slice(1)).toEqual(three);
    grown.slice(1).forEach((record, i) => expect(record).toBe(three[i]));
    const swapped = keepUnchanged(old, [{ id: 'b', n: 2 }, { id: 'a', n: 1 }]);
    expect(swapped).not.toBe(old);
    expect(swapped).toEqual([old[1], old[0]]);
    expect(swapped[0]).toBe(old[1]);
  });
  it('a list that grew or shrank is a new list', () => {
    expect(keepUnchanged(old, [{ id: 'a', n: 1 }])).toEqual([{ id: 'a', n: 1 }]);
    expect(keepUnchanged(old, [...old, { id: 'c', n: 4 }])).toHaveLength(3);
  });
  it('a first read is taken as it came, and an empty read after an empty list keeps the list', () => {
    const empty: { id: string }[] = [];
    const first = [{ id: 'a' }];
    expect(keepUnchanged(empty, first)).toBe(first);
    expect(keepUnchanged(empty, [])).toBe(empty);
    expect(keepUnchanged(first, [])).toEqual([]);
  });
});
