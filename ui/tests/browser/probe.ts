// Loaded into a built page by the browser test, so that the test can drive
// the page's own command client over the page's own road to the core.

import { AppCallError, commandClient, unwrapResult } from '../../shared/client';
import { emit, listen } from '../../shared/transport';

const probe = { AppCallError, commandClient, unwrapResult, emit, listen };

declare global {
  interface Window {
    tolvikProbe?: typeof probe;
  }
}

window.tolvikProbe = probe;
