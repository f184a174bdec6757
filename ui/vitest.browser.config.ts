import { defineConfig } from 'vitest/config';

// The browser tests: built pages in Chromium against the command driver.
// Every wait is for a condition; the limits are only there to end a test
// that will never see it, and are wide enough for a loaded two-core machine.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.spec.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 600_000,
    // A write reaches the core after the page's own round trip; on a loaded
    // machine that takes far longer than the default second.
    expect: { poll: { timeout: 60_000 } },
  },
});
