// WebKit's engine reads an element of a frozen array several times slower
// than one of a plain array, and a large library's lists are read whole by
// every pass that derives a view from them. A record list frozen for the
// store keeps a plain copy of itself here, made before the freeze, which
// those passes read instead: neither can change, so they always agree.

const copies = new WeakMap<readonly unknown[], readonly unknown[]>();

/** `list` frozen, with a plain copy kept for `readable`. */
export function freezeWithPlainCopy<T>(list: T[]): T[] {
  const copy = list.slice();
  Object.freeze(list);
  copies.set(list, copy);
  return list;
}

/** The same elements as `list`, in the form that reads fastest: its plain copy, when it has one. */
export function readable<T>(list: readonly T[]): readonly T[] {
  return (copies.get(list) as readonly T[] | undefined) ?? list;
}
