import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The shell's script interface as one script that runs itself, which the
// C++ build embeds (cmake/embed_bridge.cmake): no imports, no exports and no
// names left behind on the page. The output folder is the build's, given
// on the command line.
export default defineConfig({
  logLevel: 'warn',
  publicDir: false,
  build: {
    emptyOutDir: true,
    minify: false,
    target: 'es2022',
    lib: {
      entry: fileURLToPath(new URL('shared/bridge/bridge.ts', import.meta.url)),
      formats: ['iife'],
      name: 'tolvikBridge',
      fileName: () => 'bridge.js',
    },
  },
});
