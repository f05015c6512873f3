#!/usr/bin/env bash
# The wizard's rooms that decide and draw, and the software renderer, never
# include <windows.h>: the build's own compile command of each of their
# sources, given a file that
# includes it, must fail; the same for a source of window/ must not.
#   wizard_rooms_test.sh BUILD_DIR
set -uo pipefail
build=$1
cd "$build" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '#include <windows.h>' >"$work/probe.cpp"

# The object's compile command with the probe as its source and output.
probe_compiles() {
  local command
  command=$(ninja -t commands "$1" | tail -n 1)
  command=$(sed -e "s# -c [^ ]*# -c $work/probe.cpp#" -e "s# -o [^ ]*# -o $work/probe.obj#" \
    -e 's# -MD -MT [^ ]* -MF [^ ]*##' <<<"$command")
  eval "$command" >/dev/null 2>&1
}

objects=$(ninja -t targets all | grep -o \
  '^installer/CMakeFiles/tamrik_wizard.dir/src/wizard/\(flow\|controls\|widgets\|pages\|chrome\|worker\|fonts\)/[a-z_]*\.cpp\.obj\|^installer/CMakeFiles/tamrik_wizard.dir/src/wizard/frame\.cpp\.obj\|^installer/CMakeFiles/tamrik_wizard.dir/src/wizard/render/soft_\(raster\|frame\)\.cpp\.obj' |
  grep -v '/fonts/system_fonts\.cpp\.obj')
[ -n "$objects" ] || { echo "no wizard objects in $build"; exit 1; }
status=0
count=0
for object in $objects; do
  count=$((count + 1))
  if probe_compiles "$object"; then
    echo "<windows.h> compiles for $object"
    status=1
  fi
done
if ! probe_compiles installer/CMakeFiles/tamrik_wizard.dir/src/wizard/window/window_host.cpp.obj; then
  echo "<windows.h> does not compile for window/window_host.cpp"
  status=1
fi
echo "$count sources of the pure rooms checked"
exit $status
