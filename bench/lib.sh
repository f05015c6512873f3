# Sourced by run.sh and wizard.sh: the build of the programs under test, the
# warm Wine prefix and the X display they run in.
#
# Environment:
#   BENCH_BUILD      build folder of the release-sized payload (default build-bench);
#                    the large payload builds into "$BENCH_BUILD-large"
#   BENCH_WINEPREFIX the one warm prefix of the runs (default /tmp/prefix-bench)
#   BENCH_DISPLAY    X display number for a private Xvfb (default 56)
#   BENCH_JOBS       parallel compile jobs of the build (default 2)
bench_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bench_root=$(cd "$bench_here/.." && pwd)
source "$bench_root/scripts/wine-env.sh"
source "$bench_root/scripts/quiet-build.sh"

# bench_build PROFILE: sets $build, $bin and $payload_zip; makes the payload
# folder (bench/tools/make_payload.py), configures the build with it as
# TAMRIK_PAYLOAD_DIR and builds the programs under test.
bench_build() {
  local profile=$1
  build=${BENCH_BUILD:-$bench_root/build-bench}
  [ "$profile" = large ] && build=$build-large
  mkdir -p "$build"
  build=$(cd "$build" && pwd)
  bin=$build/bin
  payload_dir=$build/bench-payload
  payload_zip=$build/payload-zip/payload.zip
  echo "bench: payload folder ($profile)" >&2
  python3 "$bench_here/tools/make_payload.py" "$profile" "$payload_dir"
  if [ ! -f "$build/build.ninja" ] || ! grep -q "^TAMRIK_PAYLOAD_DIR:PATH=$payload_dir\$" "$build/CMakeCache.txt"; then
    cmake -S "$bench_root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$bench_root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DTAMRIK_PAYLOAD_DIR="$payload_dir" >/dev/null
  fi
  echo "bench: building into $build" >&2
  quiet_build "$build" -j "${BENCH_JOBS:-2}" --target tamrik-installer console_floor gui_floor gl_floor gdi_window_floor plain_job \
    phase_bench desktop_keeper
}

# bench_peer KIND: builds $build/peer/peer-KIND.exe (the peer installer, NSIS,
# from the same payload folder; KIND default or lzma) unless it is current.
bench_peer() {
  local kind=$1 est_kb compressor=()
  local exe=$build/peer/peer-$kind.exe
  mkdir -p "$build/peer"
  if [ ! -f "$exe" ] || [ "$exe" -ot "$payload_zip" ] || [ "$exe" -ot "$bench_here/peer.nsi" ]; then
    echo "bench: building the peer installer ($kind)" >&2
    est_kb=$(( $(find "$payload_dir" -type f -printf '%s\n' | awk '{s += $1} END {print s}') / 1024 ))
    [ "$kind" = lzma ] && compressor=("-DCOMPRESSOR=/SOLID lzma")
    makensis -V1 -DPAYLOAD_DIR="$payload_dir" -DEST_KB=$est_kb -DOUTFILE="$exe" "${compressor[@]}" \
      "$bench_here/peer.nsi" >/dev/null
  fi
}

# The installer's imports and the GUI floor's must name the same system DLLs.
bench_check_floor_imports() {
  local ours floor
  ours=$(x86_64-w64-mingw32-objdump -p "$bin/tamrik-installer.exe" | grep 'DLL Name' | sort -f)
  floor=$(x86_64-w64-mingw32-objdump -p "$bin/gui_floor.exe" | grep 'DLL Name' | sort -f)
  if [ "$ours" != "$floor" ]; then
    echo "bench: WARNING: gui_floor imports other DLLs than the installer; update bench/programs/imported_dlls.h" >&2
    diff <(echo "$ours") <(echo "$floor") >&2 || true
  fi
}

# bench_environment: the private X display and the warm prefix with a running
# desktop. Everything it starts is ended by bench_cleanup (set as EXIT trap).
bench_environment() {
  prefix=${BENCH_WINEPREFIX:-/tmp/prefix-bench}
  local display=${BENCH_DISPLAY:-56}
  export DISPLAY=:$display
  xvfb_pid=
  if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
  fi
  wine_prefix_ready "$prefix"
  wine_warm
  "$WINE" "$bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
  keeper_pid=$!
  # The desktop is up once its explorer process runs.
  for _ in $(seq 100); do
    pgrep -f 'explorer.exe /desktop' | while read -r p; do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "$p"
    done | grep -q . && break
    sleep 0.1
  done
  drive_c=$prefix/drive_c
  work=$drive_c/bench
}

bench_cleanup() {
  [ -n "${keeper_pid:-}" ] && kill "$keeper_pid" 2>/dev/null
  [ -n "${prefix:-}" ] && WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "${work:-/nonexistent-bench-work}"
  return 0
}

# The machine, for the results' heading.
bench_machine() {
  local cpu
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
  printf '%s, %s cores, %s MiB RAM, %s, %s, load average %s' "$cpu" "$(nproc)" \
    "$(awk '/MemTotal/ {print int($2 / 1024)}' /proc/meminfo)" \
    "$(. /etc/os-release && echo "$PRETTY_NAME")" "$("$WINE" --version 2>/dev/null)" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
}
