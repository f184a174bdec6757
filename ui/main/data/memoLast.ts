// Remembers a derivation's last answer. The page store replaces a list
// whenever it changes and keeps it otherwise, so the same lists (by
// identity) and the same keys always give the same answer: a page switch
// or a re-render over unchanged slices derives nothing again.

export function memoLast<A extends readonly unknown[], R>(derive: (...args: A) => R): (...args: A) => R {
  let last: { args: A; result: R } | null = null;
  return (...args: A): R => {
    if (last && last.args.length === args.length && last.args.every((a, i) => Object.is(a, args[i]))) return last.result;
    const result = derive(...args);
    last = { args, result };
    return result;
  };
}
