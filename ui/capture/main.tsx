import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { CaptureRoot } from './CaptureRoot';
import '../shared/capsule/capture.css';
import { CapturePageBoundary } from './CapturePageBoundary';
import { fakeCaptureAdapter } from '../shared/captureSession/fakeCaptureAdapter';
import { fakeSpeech } from '../shared/captureSession/fakeSpeech';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <CapturePageBoundary>
        <CaptureRoot adapter={fakeCaptureAdapter()} speech={fakeSpeech()} />
      </CapturePageBoundary>
    </StrictMode>,
  );
}
