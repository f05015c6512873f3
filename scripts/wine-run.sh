#!/usr/bin/env bash
# Runs a Windows program under Wine in the test prefix (TAMRIK_WINEPREFIX,
# default build/wineprefix-test). Used by CTest as the cross-compiling emulator.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
prefix=${TAMRIK_WINEPREFIX:-$here/../build/wineprefix-test}
wine_prefix_ready "$prefix"
wine_warm
exec "$WINE" "$@"
