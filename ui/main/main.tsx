import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { MainShell } from './MainShell';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <MainShell />
    </StrictMode>,
  );
}
