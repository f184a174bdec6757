// A host page for the browser tests: the capture page's own error boundary
// and styles around a component that throws while it renders, once the test
// asks for it.

import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { CapturePageBoundary } from '../../../capture/CapturePageBoundary';
import '../../../shared/capsule/capture.css';

function Thrower(): never {
  throw new Error('a component failed while rendering');
}

function Host() {
  const [broken, setBroken] = useState(false);
  return (
    <div>
      <button type="button" onClick={() => setBroken(true)}>
        弄坏它
      </button>
      {broken ? <Thrower /> : null}
    </div>
  );
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <CapturePageBoundary>
        <Host />
      </CapturePageBoundary>
    </StrictMode>,
  );
}
