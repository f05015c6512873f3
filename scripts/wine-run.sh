#!/usr/bin/env bash
# Runs a Windows program under Wine in the test prefix (TAMRIK_WINEPREFIX,
# default build/wineprefix-test). Used by CTest as the cross-compiling emulator.
#
# The program's output goes through a file, streamed by tail until the program
# ends: Wine processes it starts (the desktop's explorer, a launcher) inherit its
# output and may outlive it, and CTest would wait for them if they held its pipe.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
prefix=${TAMRIK_WINEPREFIX:-$here/../build/wineprefix-test}
wine_prefix_ready "$prefix"
wine_warm

log=$(mktemp /tmp/tamrik-wine-run.XXXXXX)
"$WINE" "$@" </dev/null >"$log" 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null' INT TERM
tail -n +1 -f --pid="$program" "$log" &
streamer=$!
wait "$program"
code=$?
wait "$streamer"
rm -f "$log"
exit $code
