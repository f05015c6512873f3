#!/usr/bin/env bash
# Builds the third-party libraries once with the mingw toolchain into
# build/third_party/prefix. Sources come from scripts/setup.sh. Reused on later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build/third_party
PREFIX=$DEPS/prefix
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=$(nproc)
mkdir -p "$PREFIX"

src_of() { compgen -G "$DEPS/src/$1-[0-9]*/" | head -n1 | sed 's:/$::'; }

build_cmake() { # name, source dir, extra args...
  local name=$1 src=$2; shift 2
  local stamp=$PREFIX/.$name.stamp
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$src $*" ] && return 0
  echo "deps: building $name" >&2
  rm -rf "$DEPS/build-$name"
  cmake -S "$src" -B "$DEPS/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/build-$name.log" 2>&1 \
    || { tail -n 40 "$DEPS/build-$name.log" >&2; exit 1; }
  cmake --build "$DEPS/build-$name" -j "$JOBS" >>"$DEPS/build-$name.log" 2>&1 \
    && cmake --install "$DEPS/build-$name" >>"$DEPS/build-$name.log" 2>&1 \
    || { tail -n 40 "$DEPS/build-$name.log" >&2; exit 1; }
  echo "$src $*" >"$stamp"
}

build_cmake libzip "$(src_of libzip)" -DZLIB_USE_STATIC_LIBS=ON \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

build_cmake googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF \
  -DCMAKE_CXX_FLAGS="-static-libgcc -static-libstdc++"
