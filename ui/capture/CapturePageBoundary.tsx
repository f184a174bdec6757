// The capture page's last guard: the page's error line as wide as the
// capsule, whatever width the panel window had when the page failed, and a
// fresh page on the panel's next show.

import type { ReactNode } from 'react';
import { PageErrorBoundary } from '../shared/PageErrorBoundary';
import { FreshOnNextShow } from './FreshOnNextShow';

export function CapturePageBoundary({ children }: { children: ReactNode }) {
  return (
    <PageErrorBoundary afterFailure={<FreshOnNextShow />} lineClassName="capture-page-error">
      {children}
    </PageErrorBoundary>
  );
}
