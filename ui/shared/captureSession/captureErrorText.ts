// The one line a failure shows in the capsule.

const bridgeTrouble = /__TOLVIK__|invoke|not a function/i;
const startsWithCjk = /^[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]/;

export const backendUnreachableText = '连不上后端，稍后重试。';
export const tryLaterText = '暂时连不上，稍后重试。';

export function captureErrorText(failure: unknown): string {
  const message = failure instanceof Error ? failure.message : String(failure);
  if (bridgeTrouble.test(message)) return backendUnreachableText;
  if (startsWithCjk.test(message)) return message;
  return tryLaterText;
}
