import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

const page = (file: string) => fileURLToPath(new URL(file, import.meta.url));

// Two entry pages share one bundle graph. Asset URLs stay absolute from the
// root so the main window's router paths (served the index.html fallback)
// still find them.
export default defineConfig({
  base: '/',
  plugins: [react()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    rollupOptions: {
      input: {
        main: page('index.html'),
        capture: page('capture.html'),
      },
    },
  },
  test: {
    include: ['shared/**/*.test.ts', 'main/**/*.test.ts', 'main/**/*.test.tsx', 'capture/**/*.test.ts', 'tests/**/*.test.ts'],
    environment: 'node',
    // A guard against hangs, not a speed target: loaded machines render slowly.
    testTimeout: 30_000,
  },
});
