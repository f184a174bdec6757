// Ctrl+Shift+D opens the diagnostics page from anywhere.

import { useEffect } from 'react';
import { useNavigate } from 'react-router';

export function useDiagnosticsShortcut(): void {
  const navigate = useNavigate();
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.code !== 'KeyD' || !event.ctrlKey || !event.shiftKey) return;
      event.preventDefault();
      event.stopPropagation();
      void navigate('/beta-diagnostics');
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [navigate]);
}
