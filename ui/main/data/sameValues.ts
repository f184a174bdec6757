// A list read again from the core mostly holds what the page already has.
// Keeping the records that did not change (and the whole list when none
// did) lets every view derived from the list skip its work: a page switch
// that reads the lists anew re-derives and redraws nothing when nothing
// changed.

/** Whether two values read from the core are equal, field by field. */
export function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    return a.every((x, i) => sameValue(x, b[i]));
  }
  if (Array.isArray(b)) return false;
  const keysA = Object.keys(a);
  if (keysA.length !== Object.keys(b).length) return false;
  return keysA.every((key) => Object.hasOwn(b, key) && sameValue((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
}

/**
 * `next`, with every element equal to the element of `old` at the same place
 * taken from `old`; `old` itself when all are.
 */
export function keepUnchanged<T>(old: readonly T[], next: T[]): T[] {
  let changed = old.length !== next.length;
  const kept = next.map((value, i) => {
    if (i < old.length && sameValue(old[i], value)) return old[i]!;
    changed = true;
    return value;
  });
  return changed ? kept : (old as T[]);
}
