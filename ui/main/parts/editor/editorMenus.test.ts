import { describe, expect, it } from 'vitest';
import { filterBlockChoices, findTriggers, objectReplacement } from './editorMenus';

describe('findTriggers', () => {
  it.each([
    ['an at sign straight after a letter', 'a@', { mention: { query: '', start: 11 }, block: null }],
    ['the query runs to the cursor', '见 @周报', { mention: { query: '周报', start: 12 }, block: null }],
    ['white space ends a mention', '@周 报', { mention: null, block: null }],
    ['a second at sign starts afresh', '@a@b', { mention: { query: 'b', start: 12 }, block: null }],
    ['a slash at the block start', '/h', { mention: null, block: { query: 'h', start: 10 } }],
    ['a slash after white space', '甲 /', { mention: null, block: { query: '', start: 12 } }],
    ['a slash straight after a letter', 'a/', { mention: null, block: null }],
    ['a second slash ends the query', '/a/', { mention: null, block: null }],
    ['a hard break counts as one character', `甲${objectReplacement}@`, { mention: { query: '', start: 12 }, block: null }],
    ['both at once (the menu then offers mentions)', '/x@y', { mention: { query: 'y', start: 12 }, block: { query: 'x@y', start: 10 } }],
  ])('%s', (_, text, expected) => {
    expect(findTriggers(text, 10, true)).toEqual(expected);
  });

  it('without a mention search there is no mention trigger', () => {
    expect(findTriggers('a@b', 1, false)).toEqual({ mention: null, block: null });
  });
});

describe('filterBlockChoices', () => {
  it.each([
    ['', ['h1', 'h2', 'h3', 'bullet', 'ordered', 'quote', 'code', 'rule', 'text']],
    ['  H ', ['h1', 'h2', 'h3']],
    ['列表', ['bullet', 'ordered']],
    ['标题', ['h1', 'h2', 'h3']],
    ['CODE', ['code']],
    ['zz', []],
  ])('%j', (query, keys) => {
    expect(filterBlockChoices(query).map((c) => c.key)).toEqual(keys);
  });
});
