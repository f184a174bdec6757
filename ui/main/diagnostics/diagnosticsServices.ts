// What the diagnostics page reaches: the test service at the address and
// with the token the core hands over (neither is part of the page bundle),
// the client information, and the update facility.

import { commandClient, type BetaClientInfo, type BetaServiceSettings } from '../../shared/client';
import { testServiceClient, type TestServiceClient } from './testServiceClient';
import { coreUpdateSource, type UpdateSource } from './updateSource';

export interface DiagnosticsServices {
  clientInfo(): Promise<BetaClientInfo>;
  /** The test service and the access token to send it, once the settings are read. */
  testService(): Promise<{ client: TestServiceClient; accessToken: string | null }>;
  updates: UpdateSource;
}

export function diagnosticsServices(): DiagnosticsServices {
  let service: Promise<{ client: TestServiceClient; accessToken: string | null }> | null = null;
  return {
    clientInfo: () => commandClient.betaClientInfo(),
    testService() {
      service ??= commandClient.betaServiceSettings().then((settings: BetaServiceSettings) => ({
        client: testServiceClient(settings.baseUrl, { timeoutMs: settings.timeoutMs }),
        accessToken: settings.accessToken,
      }));
      // A failed read is tried again on the next press.
      service.catch(() => (service = null));
      return service;
    },
    updates: coreUpdateSource,
  };
}
