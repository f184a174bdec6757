// The "更新测试" panel: one line and one button per state of the flow.

import { useUpdateFlow } from './updateFlow';
import type { UpdateSource } from './updateSource';
import { downloadingText } from './updateTexts';

export function UpdaterPanel({ source }: { source: UpdateSource }) {
  const { state, check, download, relaunch } = useUpdateFlow(source);
  const checkButton = (
    <button type="button" onClick={() => void check()}>
      检查更新
    </button>
  );
  return (
    <section className="diagnostics-panel" aria-labelledby="diagnostics-update">
      <h2 id="diagnostics-update">更新测试</h2>
      {state.kind === 'idle' && checkButton}
      {state.kind === 'checking' && (
        <button type="button" disabled>
          检查中…
        </button>
      )}
      {state.kind === 'current' && (
        <>
          <p>已经是最新版本。</p>
          {checkButton}
        </>
      )}
      {state.kind === 'available' && (
        <>
          <p>发现新版本 {state.version}</p>
          {state.notes && <p className="diagnostics-notes">{state.notes}</p>}
          <button type="button" onClick={() => void download()}>
            下载并安装
          </button>
        </>
      )}
      {state.kind === 'downloading' && <p aria-live="polite">{downloadingText(state.downloaded, state.total)}</p>}
      {state.kind === 'ready-to-relaunch' && (
        <>
          <p>{state.version} 已安装，重启后生效。</p>
          <button type="button" onClick={() => void relaunch()}>
            重启 Tolvik
          </button>
        </>
      )}
      {state.kind === 'error' && (
        <>
          <p role="alert" className="diagnostics-alert">
            {state.message}
          </p>
          {checkButton}
        </>
      )}
    </section>
  );
}
