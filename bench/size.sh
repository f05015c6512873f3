#!/usr/bin/env bash
# The installer's own size: the release build's executable less the payload
# archive it embeds, and what that size is made of, from the linker's map.
#
#   bench/size.sh [--rebuild]
#
# Uses the release build in build-release/ (scripts/release.sh --unsigned
# builds it when it is missing, or with --rebuild). A signature would add a few
# KiB on top. For comparison it prints the same figure for the test build in
# build/ when that exists (with its symbols, and stripped). The report goes to
# standard output and to build-release/bench-results/size.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=$root/build-release
exe=$release/bin/tamrik-installer.exe
if [ "${1:-}" = --rebuild ] || [ ! -f "$exe" ]; then
  "$root/scripts/release.sh" --unsigned --out "$release/dist" >&2
fi

overhead() { # exe, archive
  echo $(( $(stat -c %s "$1") - $(stat -c %s "$2") ))
}
line() { # label, exe, archive
  local own
  own=$(overhead "$2" "$3")
  printf '| %s | %d | %d | %d | %.2f |\n' "$1" "$(stat -c %s "$2")" "$(stat -c %s "$3")" "$own" \
    "$(awk -v n="$own" 'BEGIN { print n / 1000000 }')"
}

mkdir -p "$release/bench-results"
{
  echo "## Installer size — $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$root" rev-parse --short HEAD)"
  echo
  echo "Own size = executable less the embedded archive; goal: at most 1.5 MB (1,500,000 bytes)."
  echo
  echo "| build | executable | archive | own | own, MB |"
  echo "|---|---:|---:|---:|---:|"
  line "release (build-release)" "$exe" "$release/payload-zip/payload.zip"
  if [ -f "$root/build/bin/tamrik-installer.exe" ]; then
    test_exe=$root/build/bin/tamrik-installer.exe
    test_zip=$root/build/payload-zip/payload.zip
    stripped=$(mktemp /tmp/tamrik-stripped.XXXXXX.exe)
    x86_64-w64-mingw32-strip -o "$stripped" "$test_exe"
    line "test build (build)" "$test_exe" "$test_zip"
    line "test build, stripped" "$stripped" "$test_zip"
    rm -f "$stripped"
  fi
  echo
  echo '```'
  python3 "$root/bench/tools/map_sizes.py" "$release/tamrik-installer.map" --top 25
  echo '```'
} | tee "$release/bench-results/size.md"
