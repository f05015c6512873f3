#!/usr/bin/env bash
# The silent-installation benchmark: the installer against the Wine floor, the
# peer installer (NSIS, default compressor and solid LZMA), the plain job and
# the native tools, in one warm Wine prefix.
#
#   bench/run.sh [release|large] [ROUNDS]      (default: release 10)
#
# release: a payload of the shipped release's sizes; large: about 200 MB in
# several files. Each round runs every contender once, in an order that rotates
# from round to round, after one warm-up round that is not counted; hyperfine
# times each process from start to end. Then peak memory (VmHWM of the Windows
# process, read while it runs) and the in-process phase figures of the engine.
# The results table goes to standard output and to
# <build>/bench-results/<profile>.md; the raw figures stay beside it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

profile=${1:-release}
rounds=${2:-10}
case $profile in release | large) ;; *) echo "usage: bench/run.sh [release|large] [ROUNDS]" >&2; exit 1 ;; esac

"$bench_here/setup.sh"
"$bench_root/scripts/build-deps.sh"
bench_build "$profile"
bench_check_floor_imports

# The peer installers, from the same payload folder.
peer=$build/peer
for kind in default lzma; do bench_peer $kind; done

out=$build/bench-results
raw=$out/$profile
rm -rf "$raw"
mkdir -p "$raw"
stat -c %s "$payload_zip" >"$raw/archive-bytes"
trap bench_cleanup EXIT
bench_environment

# name, command (hyperfine splits it like a shell; single quotes keep backslashes)
names=(console-floor gui-floor ours ours-no-shortcuts plain-job peer-default peer-lzma sha256sum unzip)
declare -A command=(
  [console-floor]="$WINE $bin/console_floor.exe"
  [gui-floor]="$WINE $bin/gui_floor.exe"
  [ours]="$WINE $bin/tamrik-installer.exe --silent --dest 'C:\\bench\\ours'"
  [ours-no-shortcuts]="$WINE $bin/tamrik-installer.exe --silent --no-shortcuts --dest 'C:\\bench\\ours-ns'"
  [plain-job]="$WINE $bin/plain_job.exe 'C:\\bench\\plain'"
  [peer-default]="$WINE $peer/peer-default.exe /S '/D=C:\\bench\\peer-default'"
  [peer-lzma]="$WINE $peer/peer-lzma.exe /S '/D=C:\\bench\\peer-lzma'"
  [sha256sum]="sha256sum $payload_zip"
  [unzip]="unzip -q -o $payload_zip -d $work/native"
)

# One round: every contender once, each into a fresh folder.
run_round() {
  local round=$1 i n=${#names[@]} args=()
  for ((i = 0; i < n; i++)); do
    local name=${names[$(( (i + round) % n ))]}
    args+=(-n "$name" "${command[$name]}")
  done
  hyperfine -N --runs 1 --style none --prepare "sh -c 'rm -rf $work && mkdir -p $work'" \
    --export-json "$raw/round-$round.json" "${args[@]}" >/dev/null
}

echo "bench: warm-up round" >&2
run_round 0
rm -f "$raw/round-0.json"
for ((r = 1; r <= rounds; r++)); do
  echo "bench: round $r of $rounds" >&2
  run_round "$r"
done

# Peak memory, three runs each, apart from the timed rounds (the reader
# polls every millisecond and would take its share of the processor).
echo "bench: peak memory" >&2
memory_names=(console-floor gui-floor ours ours-no-shortcuts plain-job peer-default peer-lzma)
for ((r = 1; r <= 3; r++)); do
  for name in "${memory_names[@]}"; do
    rm -rf "$work"
    eval "set -- ${command[$name]}"
    line=$(python3 "$bench_here/tools/peak_memory.py" "$@")
    echo "$name $line" >>"$raw/memory.txt"
  done
done

# The engine's steps, timed inside the process.
echo "bench: phases" >&2
for ((r = 1; r <= rounds; r++)); do
  rm -rf "$work"
  "$WINE" "$bin/phase_bench.exe" 'C:\bench\phases' >>"$raw/phases.txt"
done
rm -rf "$work"

{
  echo "## $profile payload — $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "Machine: $(bench_machine)."
  echo
  release_raw=()
  [ "$profile" = large ] && release_raw=("${build%-large}/bench-results/release")
  python3 "$bench_here/tools/summarize.py" "$raw" "$payload_zip" "$payload_dir" "${release_raw[@]}"
} | tee "$out/$profile.md"
