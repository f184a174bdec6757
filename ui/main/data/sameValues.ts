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
    for (let i = 0; i < a.length; i++) if (!sameValue(a[i], b[i])) return false;
    return true;
  }
  if (Array.isArray(b)) return false;
  // Plain loops: a reload compares every record of the library.
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  let keys = 0;
  for (const key in x) {
    if (!Object.hasOwn(x, key)) continue;
    if (!Object.hasOwn(y, key) || !sameValue(x[key], y[key])) return false;
    keys++;
  }
  for (const key in y) if (Object.hasOwn(y, key)) keys--;
  return keys === 0;
}

const idOf = (value: unknown): unknown => (typeof value === 'object' && value !== null ? (value as { id?: unknown }).id : undefined);

/**
 * `next`, with every element equal to its element in `old` taken from `old`;
 * `old` itself when all are. Elements with an `id` are matched by it, so a
 * record added or removed does not make every record after it new; others
 * by their place.
 */
export function keepUnchanged<T>(old: readonly T[], next: T[]): T[] {
  // The first read has nothing to keep.
  if (old.length === 0) return next.length === 0 ? (old as T[]) : next;
  let changed = old.length !== next.length;
  let byId: Map<unknown, T> | null = null;
  const kept = new Array<T>(next.length);
  for (let i = 0; i < next.length; i++) {
    const value = next[i]!;
    let before: T | undefined = i < old.length ? old[i] : undefined;
    const id = idOf(value);
    if (id !== undefined && idOf(before) !== id) {
      byId ??= new Map(old.map((element) => [idOf(element), element]));
      before = byId.get(id);
    }
    const same = before !== undefined && sameValue(before, value);
    kept[i] = same ? before! : value;
    if (kept[i] !== old[i]) changed = true;
  }
  return changed ? kept : (old as T[]);
}
