#!/usr/bin/env bash
# Builds the third-party libraries once with the mingw toolchain into
# build/third_party/prefix. Sources come from scripts/setup.sh. Reused on later runs.
#
# TAMRIK_DEPS_RELEASE=1 builds only what the shipped installer links (libzip),
# into build/third_party/prefix-release, with the flags of the release build:
# size-optimised, each function in its own section so the link can drop the
# unused ones, and no build folder in the objects.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build/third_party
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=$(nproc)
RELEASE=${TAMRIK_DEPS_RELEASE:-0}
if [ "$RELEASE" = 1 ]; then
  PREFIX=$DEPS/prefix-release
  VARIANT=-release
  C_FLAGS="-ffunction-sections -fdata-sections -ffile-prefix-map=$ROOT/="
  BUILD_TYPE=MinSizeRel
else
  PREFIX=$DEPS/prefix
  VARIANT=
  C_FLAGS=
  BUILD_TYPE=Release
fi
mkdir -p "$PREFIX"

src_of() { compgen -G "$DEPS/src/$1-[0-9]*/" | head -n1 | sed 's:/$::'; }

build_cmake() { # name, source dir, extra args...
  local name=$1 src=$2; shift 2
  local stamp=$PREFIX/.$name.stamp
  local dir=$DEPS/build-$name$VARIANT log=$DEPS/build-$name$VARIANT.log
  local key="$src ${C_FLAGS:+$C_FLAGS }$*"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] && return 0
  echo "deps: building $name${VARIANT:+ ($VARIANT)}" >&2
  rm -rf "$dir"
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=$BUILD_TYPE \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$C_FLAGS" -DCMAKE_CXX_FLAGS="$C_FLAGS" "$@" >"$log" 2>&1 \
    || { tail -n 40 "$log" >&2; exit 1; }
  cmake --build "$dir" -j "$JOBS" >>"$log" 2>&1 \
    && cmake --install "$dir" >>"$log" 2>&1 \
    || { tail -n 40 "$log" >&2; exit 1; }
  echo "$key" >"$stamp"
}

build_cmake libzip "$(src_of libzip)" -DZLIB_USE_STATIC_LIBS=ON \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

[ "$RELEASE" = 1 ] && exit 0
build_cmake googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF \
  -DCMAKE_CXX_FLAGS="-static-libgcc -static-libstdc++"
