#!/usr/bin/env bash
# The wizard benchmark: time from process start until the X server shows the
# wizard's window drawn, in the same interleaved rounds (after a warm-up) as
# the GDI floor (a window painted once by GDI), the OpenGL floor (a window, a
# context and one presented frame) and the peer's wizard (NSIS, peer.nsi), as
# medians and ratios; CPU while idle on the Welcome page, CPU while installing
# (the whole process and its window thread, which repaints every 60 ms), peak
# working set. Release-sized payload, the same warm prefix as run.sh, a private
# Xvfb display.
#
#   bench/wizard.sh [ROUNDS]      (default 7)
#
# The table goes to standard output and to <build>/bench-results/wizard.md.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
rounds=${1:-7}

"$bench_here/setup.sh"
"$bench_root/scripts/build-deps.sh"
bench_build release
bench_peer default
out=$build/bench-results
mkdir -p "$out"
trap bench_cleanup EXIT
bench_environment
export WINE

rm -rf "$work"
# The system's Python: the screen is read through its python3-xlib.
raw=$(/usr/bin/python3 "$bench_here/tools/wizard_probe.py" --installer "$bin/tamrik-installer.exe" \
  --gdi-floor "$bin/gdi_window_floor.exe" --gl-floor "$bin/gl_floor.exe" --peer "$build/peer/peer-default.exe" \
  --dest 'C:\bench\wizard' --rounds "$rounds" --screens "$out/wizard-screens")
echo "$raw" >"$out/wizard.txt"
field() { sed -n "s/^$1=//p" <<<"$raw"; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v <= limit ? "met" : "MISSED")}'; }
drawn_row() {
  echo "| $2 | $(field "drawn_$1_ms") ms | $(field "drawn_$1_range_ms") ms | $(field "drawn_$1_rounds") |"
}

{
  echo "## Wizard — $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo
  echo "Machine: $(bench_machine)."
  echo
  echo "First drawn window, from process start until the X server shows the window with content:"
  echo
  echo "| program | median | min–max | rounds |"
  echo "|---|---:|---:|---:|"
  drawn_row gdi_floor "GDI floor (a window painted once by GDI)"
  drawn_row peer "the peer's wizard (NSIS)"
  drawn_row gl_floor "OpenGL floor (a window, a context, one frame)"
  drawn_row wizard "the wizard"
  echo
  echo "| figure | value | target |"
  echo "|---|---:|---|"
  echo "| wizard / GDI floor | $(field drawn_wizard_over_gdi_floor) | ≤ 1.25: $(verdict "$(field drawn_wizard_over_gdi_floor)" 1.25) |"
  echo "| wizard / the peer's wizard | $(field drawn_wizard_over_peer) | ≤ 1: $(verdict "$(field drawn_wizard_over_peer)" 1) |"
  echo "| wizard / OpenGL floor | $(field drawn_wizard_over_gl_floor) | |"
  echo "| CPU idle on the Welcome page, $(field idle_seconds) s | $(field idle_cpu_percent) % of a core | ≤ 1 %: $(verdict "$(field idle_cpu_percent)" 1) |"
  echo "| installation from the click to the Finished page | $(field install_seconds) s | |"
  echo "| CPU while installing, whole process | $(field install_cpu_percent) % of a core | |"
  echo "| CPU while installing, window thread | $(field install_ui_thread_cpu_percent) % of a core | |"
  echo "| peak working set, idle on Welcome | $(awk -v k="$(field idle_peak_working_set_kib)" 'BEGIN {printf "%.1f", k / 1024}') MiB | |"
  echo "| peak working set, after the installation | $(awk -v k="$(field peak_working_set_kib)" 'BEGIN {printf "%.1f", k / 1024}') MiB | |"
} | tee "$out/wizard.md"
