#!/usr/bin/env bash
# Builds everything and runs every test: the core's unit and integration
# tests (CTest) and, once the pages exist, the page tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

BUILD=${TOLVIK_BUILD_DIR:-build}
# The application embeds the built pages, so they come first.
if [ -f ui/package.json ]; then (cd ui && npm run build --silent); fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"

status=0
ctest --test-dir "$BUILD" --output-on-failure --timeout 300 -j"$(nproc)" || status=1

if [ -f ui/package.json ]; then
  (cd ui && npm test) || status=1
fi
exit $status
