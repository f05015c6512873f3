#!/usr/bin/env bash
# Payload benchmark, under Wine, next to the native tools on the same archive in
# the same run:
#   - verify_payload (SHA-256 through CNG) against sha256sum,
#   - a full extraction of the embedded payload into a fresh folder against unzip,
#   - peak memory of extracting one small and one large entry: the extraction
#     streams through one 8 KiB buffer, so the peak must not grow with the entry.
# Usage: bench/payload_bench.sh [build-dir]   (default: build; run after a build)
# Rates are MB/s with MB = 1,000,000 bytes: archive bytes for the checks,
# uncompressed bytes for the extractions. Each time is the median of REPEAT runs;
# the native tools' times include their process start (unzip: one start per run,
# sha256sum: one start shared by 50 copies of the archive).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
repeat=${REPEAT:-10}

cmake --build "$build" --target payload_bench >/dev/null
zip="$build/payload-zip/payload.zip"
bench="$build/bin/payload_bench.exe"

source "$root/scripts/wine-env.sh"
prefix=${TAMRIK_WINEPREFIX:-$(mktemp -d /tmp/tamrik-bench-prefix.XXXXXX)}
work=$(mktemp -d /tmp/tamrik-bench.XXXXXX)
cleanup() {
  WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -z "${TAMRIK_WINEPREFIX:-}" ] && rm -rf "$prefix"
  rm -rf "$work"
}
trap cleanup EXIT
wine_prefix_ready "$prefix"
win_work="Z:${work//\//\\}"

# Median wall time of a command, in seconds.
median_seconds() {
  local times=() i start end
  for ((i = 0; i < repeat; i++)); do
    start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", b - a}')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int(NR/2)+1]}'
}
rate() { awk -v bytes="$1" -v s="$2" 'BEGIN {printf "%.1f", bytes / 1000000 / s}'; }
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2"; }

out=$("$WINE" "$bench" --embedded "$win_work\\extract" "$repeat")
verify_line=$(grep '^verify ' <<<"$out")
extract_line=$(grep '^extract ' <<<"$out")
zip_bytes=$(field bytes "$verify_line")
unzipped_bytes=$(field bytes "$extract_line")

# One sha256sum over many copies of the name, so its start-up does not dominate.
copies=50
sha_args=(); for ((i = 0; i < copies; i++)); do sha_args+=("$zip"); done
sha_seconds=$(awk -v s="$(median_seconds sha256sum "${sha_args[@]}")" -v n=$copies 'BEGIN {printf "%.6f", s / n}')
unzip_once() { rm -rf "$work/unzip"; unzip -q -o "$zip" -d "$work/unzip"; }
unzip_seconds=$(median_seconds unzip_once)

printf 'payload: %s bytes, %s bytes uncompressed, median of %s runs\n' "$zip_bytes" "$unzipped_bytes" "$repeat"
printf '%-34s %10s %10s\n' "" "seconds" "MB/s"
first_line=$(grep '^verify_first ' <<<"$out")
printf '%-34s %10.6f %10s\n' "verify_payload, first call (Wine)" "$(field seconds "$first_line")" \
  "$(rate "$zip_bytes" "$(field seconds "$first_line")")"
printf '%-34s %10.6f %10s\n' "verify_payload (Wine, CNG)" "$(field seconds "$verify_line")" \
  "$(rate "$zip_bytes" "$(field seconds "$verify_line")")"
printf '%-34s %10.6f %10s\n' "sha256sum (native)" "$sha_seconds" "$(rate "$zip_bytes" "$sha_seconds")"
printf '%-34s %10.6f %10s\n' "extraction (Wine, fresh folder)" "$(field seconds "$extract_line")" \
  "$(rate "$unzipped_bytes" "$(field seconds "$extract_line")")"
printf '%-34s %10.6f %10s\n' "unzip (native, fresh folder)" "$unzip_seconds" "$(rate "$unzipped_bytes" "$unzip_seconds")"

# Peak memory against entry size: one entry of 16 MiB and one of 512 MiB.
echo
printf '%-12s %12s %14s %14s %14s\n' "entry" "archive" "peak WS +KiB" "peak priv +KiB" "MB/s"
for mib in 16 512; do
  archive="$work/entry-$mib.zip"
  python3 - "$archive" "$mib" <<'PY'
import random, sys, zipfile
path, mib = sys.argv[1], int(sys.argv[2])
block = random.Random(7).randbytes(4096)  # repeats inside DEFLATE's window: a small archive
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("big.bin", "w", force_zip64=True) as f:
        for _ in range(mib * 256):
            f.write(block)
PY
  line=$("$WINE" "$bench" --memory "$win_work\\entry-$mib.zip" "$win_work\\memory-out")
  ws=$(( ($(field peak_working_set_after "$line") - $(field peak_working_set_before "$line")) / 1024 ))
  priv=$(( ($(field peak_private_after "$line") - $(field peak_private_before "$line")) / 1024 ))
  printf '%-12s %12s %14s %14s %14s\n' "$mib MiB" "$(field archive_bytes "$line")" "$ws" "$priv" \
    "$(rate "$(field entry_bytes "$line")" "$(field seconds "$line")")"
  rm -f "$archive"
done
