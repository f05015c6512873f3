#!/usr/bin/env bash
# Builds the installer and runs it under Wine in a project-local prefix
# (build/wineprefix), forwarding the arguments and the exit code.
set -euo pipefail
cd "$(dirname "$0")"
# Wine would take a closed standard input over with the first file it opens.
[ -e /dev/stdin ] || exec </dev/null
./scripts/build.sh >&2
source scripts/wine-env.sh
wine_prefix_ready "$PWD/build/wineprefix"
set +e
"$WINE" build/bin/tamrik-installer.exe "$@"
code=$?
"$WINESERVER" -w
exit $code
