import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { CaptureRoot } from './CaptureRoot';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <CaptureRoot />
    </StrictMode>,
  );
}
