// The two checks of the diagnostics page: the service answers, and a test
// request comes back.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { BetaClientInfo } from '../../shared/client';
import type { DiagnosticsServices } from './diagnosticsServices';
import { BetaApiError, type AiTestAnswer, type HealthAnswer } from './testServiceClient';

export type CheckState<T> =
  | { kind: 'idle' }
  | { kind: 'running' }
  | { kind: 'done'; answer: T }
  | { kind: 'failed'; code: string; message: string; requestId: string | null };

export function failureOf(error: unknown): Extract<CheckState<never>, { kind: 'failed' }> {
  if (error instanceof BetaApiError)
    return { kind: 'failed', code: error.code, message: error.message, requestId: error.requestId };
  return { kind: 'failed', code: 'unknown_error', message: '出了点问题，请重试', requestId: null };
}

/** A fresh random UUID, version 4, in its canonical text form. */
export function newRequestId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40; // version 4
  bytes[8] = (bytes[8]! & 0x3f) | 0x80; // RFC 4122 variant
  const hex = [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export function useDiagnosticsChecks(services: DiagnosticsServices) {
  const [clientInfo, setClientInfo] = useState<BetaClientInfo | null>(null);
  const [health, setHealth] = useState<CheckState<HealthAnswer>>({ kind: 'idle' });
  const [aiTest, setAiTest] = useState<CheckState<AiTestAnswer>>({ kind: 'idle' });
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    let live = true;
    services.clientInfo().then(
      (info) => {
        if (live) setClientInfo(info);
      },
      () => {},
    );
    return () => {
      live = false;
      mounted.current = false;
    };
  }, [services]);

  const checkHealth = useCallback(async () => {
    setHealth({ kind: 'running' });
    try {
      const { client } = await services.testService();
      const answer = await client.health();
      if (mounted.current) setHealth({ kind: 'done', answer });
    } catch (error) {
      if (mounted.current) setHealth(failureOf(error));
    }
  }, [services]);

  const runAiTest = useCallback(
    async (text: string) => {
      setAiTest({ kind: 'running' });
      try {
        // The request carries the version; it is read here when the page has not got it yet.
        const appVersion = clientInfo?.appVersion ?? (await services.clientInfo()).appVersion;
        const { client, accessToken } = await services.testService();
        const answer = await client.runAiTest({ text, clientRequestId: newRequestId(), appVersion }, accessToken);
        if (mounted.current) setAiTest({ kind: 'done', answer });
      } catch (error) {
        if (mounted.current) setAiTest(failureOf(error));
      }
    },
    [services, clientInfo],
  );

  return { clientInfo, health, aiTest, checkHealth, runAiTest };
}
