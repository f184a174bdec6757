import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { CaptureRoot } from './CaptureRoot';
import './capture.css';
import { fakeCaptureAdapter } from './session/fakeCaptureAdapter';
import { fakeSpeech } from './session/fakeSpeech';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <CaptureRoot adapter={fakeCaptureAdapter()} speech={fakeSpeech()} />
    </StrictMode>,
  );
}
