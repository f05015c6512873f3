#!/usr/bin/env bash
# The wizard benchmark: time from process start to the first presented frame
# against the GUI floor and the OpenGL floor (rounds after a warm-up), CPU while idle on the Welcome
# page, CPU while installing (the whole process and its window thread, which
# repaints every 60 ms), peak working set. Release-sized payload, the same
# warm prefix as run.sh, a private Xvfb display.
#
#   bench/wizard.sh [STARTS]      (default 5)
#
# The table goes to standard output and to <build>/bench-results/wizard.md.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
starts=${1:-5}

"$bench_here/setup.sh"
"$bench_root/scripts/build-deps.sh"
bench_build release
out=$build/bench-results
mkdir -p "$out"
trap bench_cleanup EXIT
bench_environment
export WINE

rm -rf "$work"
raw=$(python3 "$bench_here/tools/wizard_probe.py" --installer "$bin/tamrik-installer.exe" \
  --gui-floor "$bin/gui_floor.exe" --gl-floor "$bin/gl_floor.exe" --dest 'C:\bench\wizard' --starts "$starts" \
  --screens "$out/wizard-screens")
echo "$raw" >"$out/wizard.txt"
field() { sed -n "s/^$1=//p" <<<"$raw"; }

{
  echo "## Wizard — $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "Machine: $(bench_machine)."
  echo
  echo "| figure | value | target |"
  echo "|---|---:|---|"
  echo "| GUI floor, median of $starts starts | $(field gui_floor_ms) ms | |"
  echo "| first presented frame, median of $starts starts | $(field first_frame_ms) ms | ≤ 1.5 × GUI floor + 150 ms |"
  echo "| OpenGL floor (window, context, one frame), median of $starts starts | $(field gl_floor_first_frame_ms) ms | |"
  echo "| first frame above the OpenGL floor, median of the rounds | $(field first_frame_above_gl_floor_ms) ms | |"
  echo "| first frame / (1.5 × floor + 150 ms), median of the rounds | $(field first_frame_over_budget) | ≤ 1: $(awk -v r="$(field first_frame_over_budget)" 'BEGIN {print (r <= 1 ? "met" : "MISSED")}') |"
  echo "| CPU idle on the Welcome page, $(field idle_seconds) s | $(field idle_cpu_percent) % of a core | ≤ 1 %: $(awk -v c="$(field idle_cpu_percent)" 'BEGIN {print (c <= 1 ? "met" : "MISSED")}') |"
  echo "| installation from the click to the Finished page | $(field install_seconds) s | |"
  echo "| CPU while installing, whole process | $(field install_cpu_percent) % of a core | |"
  echo "| CPU while installing, window thread | $(field install_ui_thread_cpu_percent) % of a core | |"
  echo "| peak working set, idle on Welcome | $(awk -v k="$(field idle_peak_working_set_kib)" 'BEGIN {printf "%.1f", k / 1024}') MiB | |"
  echo "| peak working set, after the installation | $(awk -v k="$(field peak_working_set_kib)" 'BEGIN {printf "%.1f", k / 1024}') MiB | |"
} | tee "$out/wizard.md"
