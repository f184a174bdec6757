import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { PageErrorBoundary } from '../shared/PageErrorBoundary';
import { CaptureRoot } from './CaptureRoot';
import './capture.css';
import { FreshOnNextShow } from './FreshOnNextShow';
import { fakeCaptureAdapter } from './session/fakeCaptureAdapter';
import { fakeSpeech } from './session/fakeSpeech';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <PageErrorBoundary afterFailure={<FreshOnNextShow />}>
        <CaptureRoot adapter={fakeCaptureAdapter()} speech={fakeSpeech()} />
      </PageErrorBoundary>
    </StrictMode>,
  );
}
