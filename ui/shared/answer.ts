// How a call's answer, as the shell and the command driver both send it,
// becomes what the page's call settles with: a command's value resolves, a
// command's failure rejects with the AppError object, a refusal by the shell
// rejects with its plain text.

export type Answer = { ok: unknown } | { error: unknown } | { refused: string };

export function settle(answer: unknown): unknown {
  if (typeof answer === 'object' && answer !== null) {
    if ('ok' in answer) return answer.ok;
    if ('error' in answer) throw answer.error;
    if ('refused' in answer) throw String(answer.refused);
  }
  throw new Error('the core sent an answer this page cannot read');
}
