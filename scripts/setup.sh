#!/usr/bin/env bash
# Installs everything Tolvik needs to build, run and test on Debian 12.
# Idempotent: packages already present are not fetched again.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libasio-dev
  libglib2.0-dev libgdk-pixbuf-2.0-dev webp-pixbuf-loader
  libgtk-3-dev libwebkit2gtk-4.1-dev libegl-dev
  libcurl4-openssl-dev libsodium-dev minisign
  libx11-dev libxi-dev libxtst-dev libxres-dev
  libical-dev
  fonts-noto-cjk fonts-symbola
  xvfb xauth openbox xdotool xclip xterm imagemagick maim slop x11-utils procps
  chromium
  nodejs
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "[setup] installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

command -v npm >/dev/null || { echo "[setup] npm is missing"; exit 1; }

# Page dependencies, from the committed lock file only.
if [ -f ui/package-lock.json ]; then
  if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
    (cd ui && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
