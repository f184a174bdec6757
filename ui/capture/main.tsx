import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { PageErrorBoundary } from '../shared/PageErrorBoundary';
import { CaptureRoot } from './CaptureRoot';
import '../shared/capsule/capture.css';
import { FreshOnNextShow } from './FreshOnNextShow';
import { fakeCaptureAdapter } from '../shared/captureSession/fakeCaptureAdapter';
import { fakeSpeech } from '../shared/captureSession/fakeSpeech';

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
