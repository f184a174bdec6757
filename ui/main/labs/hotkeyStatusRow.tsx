// The global gesture's state, read from the core and followed as it changes,
// with the way to ask for the permission it needs.

import { useCallback, useEffect, useState } from 'react';
import { useBackendEventListener, commandClient, hotkeyStatusEvent, unwrapResult, type HotkeyStatus } from '../../shared/client';

export function hotkeyStatusText(status: HotkeyStatus, target: string | null): string {
  switch (status) {
    case 'Listening':
      return '在任何应用里双击 Control 都能唤出捕获胶囊。';
    case 'NeedsPermission':
      return target !== null
        ? `双击 Control 需要「输入监控」权限。现在跑的是开发版裸程序，系统设置的列表里没有它——要勾的是启动它的「${target}」。勾完把「${target}」完全退出再打开（关窗口不算），然后重跑。`
        : '双击 Control 需要「输入监控」权限。授权后不用重启，当场生效。';
    case 'Unsupported':
      return '这个平台还没有全局手势，请用窗口内的 Ctrl+Shift+Space。';
  }
}

export function HotkeyStatusRow() {
  const [status, setStatus] = useState<HotkeyStatus | null>(null);
  const [target, setTarget] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const read = useCallback(async (live: () => boolean = () => true) => {
    const [next, named] = await Promise.all([
      commandClient.hotkeyStatus().catch((): HotkeyStatus => 'Unsupported'),
      commandClient.hotkeyPermissionTarget().catch(() => null),
    ]);
    if (!live()) return;
    setStatus(next);
    setTarget(named);
  }, []);

  useEffect(() => {
    let live = true;
    void read(() => live);
    return () => {
      live = false;
    };
  }, [read]);

  useBackendEventListener(hotkeyStatusEvent, (next) => setStatus(next));

  const ask = async () => {
    setError(null);
    try {
      await unwrapResult(commandClient.requestHotkeyPermission());
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
    }
    await read();
  };

  if (status === null) return null;
  return (
    <div className="lab-hotkey-row">
      <span>{hotkeyStatusText(status, target)}</span>
      {status === 'NeedsPermission' && (
        <button type="button" onClick={() => void ask()}>
          去授权
        </button>
      )}
      {error !== null && (
        <span role="alert" className="lab-error">
          {error}
        </span>
      )}
    </div>
  );
}
