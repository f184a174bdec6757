// What the update panel says about a failure and about a download under way.

const signatureFailure = '更新包签名校验没通过，已拒绝安装。当前版本没有被改动，可以继续使用。';
const unreachable = '连不上更新服务，请稍后重试。';

/** The error's message, or the error itself as text. */
function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'object' && error !== null && typeof (error as { message?: unknown }).message === 'string')
    return (error as { message: string }).message;
  return String(error);
}

export function updateErrorText(error: unknown): string {
  const message = messageOf(error);
  const lower = message.toLowerCase();
  if (lower.includes('signature')) return signatureFailure;
  if (lower.includes('sending request') || lower.includes('network') || lower.includes('connect')) return unreachable;
  return `更新失败：${message}`;
}

/** "下载中… 50%" with a total, else "下载中… 已收到 10.0 MB". A total of 0 counts as none. */
export function downloadingText(downloaded: number, total: number | null): string {
  if (total !== null && total > 0) return `下载中… ${Math.floor((downloaded * 100) / total)}%`;
  return `下载中… 已收到 ${(downloaded / 1_048_576).toFixed(1)} MB`;
}
