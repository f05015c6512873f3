#!/usr/bin/env bash
# Installs the build and test toolchain on a Debian machine and fetches the
# sources of the libraries that have no mingw build in Debian. Idempotent and
# quiet when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  libz-mingw-w64-dev
  wine64 xvfb xauth imagemagick xdotool x11-utils
  cmake ninja-build python3 dpkg-dev
  libstb-dev fonts-noto-core googletest zip unzip
  clang-16 libclang-rt-16-dev libzip-dev pkg-config
  osslsigncode openssl python3-fonttools
  python3-yaml  # reads the release's package-manager manifest back in its test
  fonts-droid-fallback  # a Chinese font for the wizard's script tests, never built in
)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# deb-src entries live in their own file so the binary lists stay as they are.
SRC_LIST=/etc/apt/sources.list.d/tamrik-deb-src.sources
need_update=0
if [ ! -f "$SRC_LIST" ]; then
  $SUDO tee "$SRC_LIST" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  echo "setup: installing ${missing[*]:-source lists}" >&2
  $SUDO apt-get update -qq >/dev/null
  [ ${#missing[@]} -gt 0 ] && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Third-party sources, fetched once into the build cache.
SRC_DIR=build/third_party/src
mkdir -p "$SRC_DIR"
fetch_source() { # name, directory glob
  local name=$1
  if ! compgen -G "$SRC_DIR/$name-[0-9]*/" >/dev/null; then
    echo "setup: fetching source of $name" >&2
    (cd "$SRC_DIR" && apt-get source -qq --download-only "$name" >/dev/null 2>&1 && \
      for dsc in "$name"_*.dsc; do dpkg-source -x --no-check "$dsc" >/dev/null 2>&1; done)
  fi
}
fetch_source imgui
fetch_source libzip
fetch_source spdlog
fetch_source fmtlib
