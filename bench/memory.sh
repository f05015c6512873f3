#!/usr/bin/env bash
# Memory of a silent installation: the program's own (private, anonymous)
# memory beside its working set, which holds the archive mapped in place.
#
#   bench/memory.sh [RUNS]      (default 3)
#
# Contenders, each RUNS times in the bench's warm prefix with its desktop
# running (bench/lib.sh): the test build with the release payload
# (build-bench, as bench/run.sh builds it); the release build
# (scripts/release.sh --unsigned, in build-release-bench) with the release
# payload, and again with the large payload (only the link is redone). The
# median of each figure goes to standard output and to
# build-release-bench/bench-results/memory.md.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
runs=${1:-3}

"$bench_here/setup.sh"
"$bench_root/scripts/build-deps.sh"
bench_build release
release_payload=$payload_dir
large_payload=${build}-large/bench-payload
python3 "$bench_here/tools/make_payload.py" large "$large_payload" >&2

release_build=$bench_root/build-release-bench
results=$release_build/bench-results
mkdir -p "$results"
declare -A exe archive
release_installer() { # name, payload folder
  "$bench_root/scripts/release.sh" --unsigned --payload "$2" --build "$release_build" \
    --out "$release_build/dist-$1" >&2
  exe[$1]=$release_build/dist-$1/tamrik-installer.exe
  archive[$1]=$(stat -c %s "$release_build/payload-zip/payload.zip")
}
exe[test-release]=$bin/tamrik-installer.exe
archive[test-release]=$(stat -c %s "$payload_zip")
release_installer release-release "$release_payload"
release_installer release-large "$large_payload"

trap bench_cleanup EXIT
bench_environment
names=(test-release release-release release-large)
raw=$results/memory.txt
: >"$raw"
for ((r = 1; r <= runs; r++)); do
  for name in "${names[@]}"; do
    rm -rf "$work"
    line=$(python3 "$bench_here/tools/peak_memory.py" "$WINE" "${exe[$name]}" --silent --dest 'C:\bench\memory')
    echo "$name $line" | tee -a "$raw" >&2
  done
done

{
  echo "## Silent installation memory — $(date -u '+%Y-%m-%d %H:%M UTC'), $runs runs, median"
  echo
  echo "Machine: $(bench_machine)."
  echo
  echo "| installer | payload archive (MiB) | own: peak anonymous (MiB) | peak working set (MiB) |"
  echo "|---|---:|---:|---:|"
  for name in "${names[@]}"; do
    python3 - "$name" "${archive[$name]}" "$raw" <<'PY'
import re, statistics, sys
name, archive, raw = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = [l for l in open(raw) if l.split()[0] == name]
def median(key):
    return statistics.median(int(re.search(key + r"=(\d+)", l).group(1)) for l in rows) / 1024
label = {"test-release": "test build, release payload", "release-release": "release build, release payload",
         "release-large": "release build, large payload"}[name]
print(f"| {label} | {archive / 1048576:.1f} | {median('peak_anonymous_kib'):.1f} | {median('peak_working_set_kib'):.1f} |")
PY
  done
} | tee "$results/memory.md"
