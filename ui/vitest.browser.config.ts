import { defineConfig } from 'vitest/config';

// The browser tests: built pages in Chromium against the command driver.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.spec.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 180_000,
    // A write reaches the core after the page's own round trip; on a loaded
    // machine that takes longer than the default second.
    expect: { poll: { timeout: 15_000 } },
  },
});
