#!/usr/bin/env bash
# Set-up, dependencies and an incremental build of everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build-deps.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release ${TAMRIK_CMAKE_ARGS:-} >/dev/null
fi
source scripts/quiet-build.sh
quiet_build build -j "$(nproc)"
