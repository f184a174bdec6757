import { defineConfig } from 'vitest/config';

// The browser tests: built pages in Chromium against the command driver.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.spec.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 180_000,
  },
});
