// How a write to the core ended. A refusal is a value, not a thrown error:
// the writer has already shown it on the notice strip and put the stored
// values back, and the caller decides what else, if anything, follows.

export type WriteResult = { ok: true } | { ok: false; error: unknown };

export const written: WriteResult = { ok: true };

export const refusedWith = (error: unknown): WriteResult => ({ ok: false, error });
