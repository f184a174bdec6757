#!/usr/bin/env bash
# Builds Tolvik and starts it with the person's real data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

BUILD=${TOLVIK_BUILD_DIR:-build}
if [ -f ui/package.json ]; then (cd ui && npm run build); fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD"

if [ -x "$BUILD/tolvik" ]; then
  exec "$BUILD/tolvik" "$@"
fi
echo "The desktop application is not built yet; the command driver is at $BUILD/tools/tolvik-call."
