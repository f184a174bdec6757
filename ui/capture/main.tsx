import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { CaptureRoot } from './CaptureRoot';
import './capture.css';
import { unconnectedAnalyser, unconnectedDictation } from './session/unconnected';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <CaptureRoot adapter={unconnectedAnalyser} speech={unconnectedDictation} />
    </StrictMode>,
  );
}
