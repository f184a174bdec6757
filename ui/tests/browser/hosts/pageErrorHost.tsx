// A host page for the browser tests: the page root's error boundary around
// a component that throws while it renders, once the test asks for it, with
// the main window's and the capture panel's styles.

import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { PageErrorBoundary } from '../../../shared/PageErrorBoundary';
import '../../../main/app/shell/shell.css';

function Thrower(): never {
  throw new Error('a component failed while rendering');
}

function Host() {
  const [broken, setBroken] = useState(false);
  return (
    <div>
      <p>渲染正常</p>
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
      <PageErrorBoundary>
        <Host />
      </PageErrorBoundary>
    </StrictMode>,
  );
}
