#!/usr/bin/env bash
# The scripts' quiet build fails when the build fails: a project whose only
# source does not compile must end non-zero, one that compiles with zero.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/quiet-build.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(quiet_build_probe CXX)
add_library(probe STATIC probe.cpp)
CMAKE
echo 'int probe() { return 1; }' >"$work/probe.cpp"
cmake -S "$work" -B "$work/build" -G Ninja >/dev/null || { echo "configure failed"; exit 1; }
quiet_build "$work/build" >/dev/null || { echo "a good build failed"; exit 1; }
echo 'int probe() { return }' >"$work/probe.cpp"
if quiet_build "$work/build" >/dev/null 2>&1; then
  echo "a broken build passed"
  exit 1
fi
echo "ok"
