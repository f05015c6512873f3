#!/usr/bin/env bash
# Builds everything and runs every test under Wine in a throwaway prefix, with
# a virtual X display for the wizard's tests. Non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"
# Nothing here reads input; a closed standard input would otherwise be taken
# over by the first file a Wine process opens.
exec </dev/null
./scripts/build.sh

source scripts/wine-env.sh
TAMRIK_WINEPREFIX=$(mktemp -d /tmp/tamrik-test-prefix.XXXXXX)
export TAMRIK_WINEPREFIX
xvfb_pid=""
cleanup() {
  WINEPREFIX=$TAMRIK_WINEPREFIX "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$TAMRIK_WINEPREFIX"
}
trap cleanup EXIT

# One X server for the whole run.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display

# One warm wineserver for the whole run.
wine_prefix_ready "$TAMRIK_WINEPREFIX"
wine_warm

status=0
ctest --test-dir build --output-on-failure ${TAMRIK_CTEST_ARGS:-} || status=$?

# The pure modules natively, with sanitizers, and a short run of each fuzzer.
./scripts/host-tests.sh || status=1
exit $status
