// The hidden diagnostics page: what this copy runs as, the test service's
// two checks, and the update panel.

import { useMemo, useState } from 'react';
import './diagnostics.css';
import { useDiagnosticsChecks, type CheckState } from './diagnosticsChecks';
import { diagnosticsServices, type DiagnosticsServices } from './diagnosticsServices';
import { UpdaterPanel } from './UpdaterPanel';

function FailureAlert({ state }: { state: CheckState<unknown> }) {
  if (state.kind !== 'failed') return null;
  return (
    <p role="alert" className="diagnostics-alert">
      {state.message}
      {state.requestId !== null && ` 请求编号 ${state.requestId}`}
    </p>
  );
}

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="diagnostics-row">
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
}

const privacyNotice =
  '你输入的文字和模型的回复都会保存在我们的服务器上，开发者会看，用来判断 AI 回得好不好。 所以请只输入专门用于测试的内容，不要输入个人隐私或公司秘密。';

export function DiagnosticsPage({ services }: { services?: DiagnosticsServices }) {
  const chosen = useMemo(() => services ?? diagnosticsServices(), [services]);
  const { clientInfo, health, aiTest, checkHealth, runAiTest } = useDiagnosticsChecks(chosen);
  const [text, setText] = useState('');

  return (
    <article className="diagnostics-page">
      <header>
        <h1>内测诊断</h1>
        <p>发布彩排用。这一页不在侧边栏里，按 Ctrl+Shift+D 打开。</p>
      </header>

      <section className="diagnostics-panel" aria-labelledby="diagnostics-client">
        <h2 id="diagnostics-client">客户端信息</h2>
        {clientInfo === null ? (
          <p>读取中…</p>
        ) : (
          <dl>
            <Row label="Tolvik 版本" value={clientInfo.appVersion} />
            <Row label="系统" value={clientInfo.osVersion} />
            <Row label="架构" value={clientInfo.arch} />
          </dl>
        )}
      </section>

      <section className="diagnostics-panel" aria-labelledby="diagnostics-health">
        <h2 id="diagnostics-health">连接测试</h2>
        <button type="button" disabled={health.kind === 'running'} onClick={() => void checkHealth()}>
          {health.kind === 'running' ? '检查中…' : '检查连接'}
        </button>
        {health.kind === 'done' && <p>服务在线，版本 {health.answer.serviceVersion}</p>}
        <FailureAlert state={health} />
      </section>

      <section className="diagnostics-panel" aria-labelledby="diagnostics-ai">
        <h2 id="diagnostics-ai">真实 AI 测试</h2>
        <p className="diagnostics-notice">{privacyNotice}</p>
        <label className="diagnostics-field">
          测试文字
          <textarea
            value={text}
            placeholder="例如：明天下午三点和团队过一遍发布流程，会后把清单发到群里。"
            onChange={(event) => setText(event.target.value)}
          />
        </label>
        <button
          type="button"
          disabled={aiTest.kind === 'running' || text.trim() === ''}
          onClick={() => void runAiTest(text)}
        >
          {aiTest.kind === 'running' ? '发送中…' : '发送'}
        </button>
        {aiTest.kind === 'done' && (
          <>
            <p className="diagnostics-output">{aiTest.answer.output}</p>
            <dl>
              <Row label="模型" value={aiTest.answer.model} />
              <Row label="耗时" value={`${aiTest.answer.latencyMs} ms`} />
              <Row label="输入 Token" value={aiTest.answer.inputTokens == null ? '未提供' : String(aiTest.answer.inputTokens)} />
              <Row label="输出 Token" value={aiTest.answer.outputTokens == null ? '未提供' : String(aiTest.answer.outputTokens)} />
              <Row label="请求编号" value={aiTest.answer.requestId} />
            </dl>
          </>
        )}
        <FailureAlert state={aiTest} />
      </section>

      <UpdaterPanel source={chosen.updates} />
    </article>
  );
}
