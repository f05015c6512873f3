#!/usr/bin/env bash
# Installs what the benchmarks need beyond the build and test toolchain
# (scripts/setup.sh): hyperfine for the timed rounds, nsis for the peer
# installer, GNU time, python3-xlib for reading the screen (wizard.sh). Kept
# out of the test set-up: CI never runs benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

PACKAGES=(hyperfine nsis time unzip xvfb python3-xlib)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench setup: installing ${missing[*]}" >&2
  $SUDO apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
