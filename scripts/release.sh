#!/usr/bin/env bash
# Builds the shipped installer: release build (cmake/Release.cmake), the payload
# programs signed before they are zipped, then the installer signed.
#
#   scripts/release.sh [--version X.Y.Z] [--payload DIR] [--out DIR] [--build DIR] [--url URL] [--unsigned]
#
#   --version X.Y.Z  the product version: the version resources and manifests
#                  of all three programs, DisplayVersion, the installation
#                  record, the wizard; default: the build's setting
#                  (TAMRIK_VERSION, 1.0.5 unless set)
#   --payload DIR  folder with VelmoraLauncher.exe and uninstall.exe (and any
#                  further files) to ship; default: the programs built here
#   --out DIR      where tamrik-installer.exe and its package-manager
#                  manifest go (default dist/)
#   --build DIR    build folder (default build-release/)
#   --url URL      where the installer will be downloaded from, for the
#                  manifest (default: the release's place on the product's
#                  site, <site>/releases/<version>/tamrik-installer.exe)
#   --unsigned     no signing at all (local tries, reproducibility checks)
#
# Beside the installer goes the Windows Package Manager's installer manifest
# (winget, schema 1.10.0, scripts/winget-manifest.py): the installer's
# SHA-256 and URL, its switches for both scopes, exit codes and uninstall entry.
#
# Signing (osslsigncode, Authenticode, SHA-256), from the environment only:
#   TAMRIK_SIGN_PFX            the certificate and its key, a PKCS#12 file
#   TAMRIK_SIGN_PASSWORD       its password; handed to osslsigncode through a
#                              pipe, never on a command line or in the output
#   TAMRIK_SIGN_TIMESTAMP_URL  optional RFC 3161 time-stamp server
#   TAMRIK_SIGN_TIME           optional signing time (Unix seconds) instead of
#                              now: with it and no time-stamp server, signing
#                              the same bytes gives the same bytes
#
# The launcher and the uninstaller are signed in a copy of the payload folder,
# so the archive's digest covers the signed programs; programs that already
# carry a signature keep it. The build's time stamps come from
# SOURCE_DATE_EPOCH (default: the commit's time), and the build folder leaves
# no trace in the binary.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

payload=""
version=""
url=""
out=$root/dist
build=$root/build-release
sign=1
while [ $# -gt 0 ]; do
  case $1 in
    --payload) payload=$(cd "$2" && pwd); shift 2 ;;
    --out) mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
    --build) mkdir -p "$2"; build=$(cd "$2" && pwd); shift 2 ;;
    --unsigned) sign=0; shift ;;
    --version) version=$2; shift 2 ;;
    --url) url=$2; shift 2 ;;
    *) echo "usage: scripts/release.sh [--version X.Y.Z] [--payload DIR] [--out DIR] [--build DIR] [--url URL] [--unsigned]" >&2; exit 1 ;;
  esac
done

if [ -n "$url" ] && ! [[ $url =~ ^[Hh][Tt][Tt][Pp][Ss]?://[^[:space:]]+$ ]]; then
  echo "release: --url must be an https:// or http:// address, not: $url" >&2
  exit 1
fi

if [ $sign = 1 ]; then
  if [ -z "${TAMRIK_SIGN_PFX:-}" ] || [ ! -f "$TAMRIK_SIGN_PFX" ]; then
    echo "release: TAMRIK_SIGN_PFX must name the PKCS#12 certificate file (or give --unsigned)" >&2
    exit 1
  fi
  if [ -z "${TAMRIK_SIGN_PASSWORD+set}" ]; then
    echo "release: TAMRIK_SIGN_PASSWORD is not set" >&2
    exit 1
  fi
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH

./scripts/setup.sh
TAMRIK_DEPS_RELEASE=1 ./scripts/build-deps.sh

configure() { # payload folder, empty for the programs built here
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DTAMRIK_RELEASE=ON -DTAMRIK_PAYLOAD_DIR="$1" \
    $([ -n "$version" ] && echo "-DTAMRIK_VERSION=$version" || echo "-UTAMRIK_VERSION") >/dev/null
}
source "$root/scripts/quiet-build.sh"
build_targets() {
  quiet_build "$build" -j "$(nproc)" --target "$@"
}

# osslsigncode reads the password from its standard input (printf is a shell
# builtin: the password appears in no process's arguments).
sign_file() { # in, out
  local args=(sign -pkcs12 "$TAMRIK_SIGN_PFX" -readpass /dev/stdin -h sha256)
  [ -n "${TAMRIK_SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$TAMRIK_SIGN_TIMESTAMP_URL")
  [ -n "${TAMRIK_SIGN_TIME:-}" ] && args+=(-time "$TAMRIK_SIGN_TIME")
  rm -f "$2"
  if ! printf '%s' "$TAMRIK_SIGN_PASSWORD" | osslsigncode "${args[@]}" -in "$1" -out "$2" >"$build/sign.log" 2>&1; then
    echo "release: signing $(basename "$1") failed:" >&2
    cat "$build/sign.log" >&2
    exit 1
  fi
}
is_signed() {
  rm -f "$build/signature.tmp"
  osslsigncode extract-signature -in "$1" -out "$build/signature.tmp" >/dev/null 2>&1
}

# 1. The payload programs, in a staging copy.
staged=$build/payload-staged
if [ -z "$payload" ]; then
  configure ""
  build_targets velmora_launcher velmora_uninstaller
  payload=$build/payload-bin
fi
for f in VelmoraLauncher.exe uninstall.exe; do
  [ -f "$payload/$f" ] || { echo "release: $payload/$f not found" >&2; exit 1; }
done
rm -rf "$staged"
mkdir -p "$staged"
# Only the shipped files: the build's own payload folder holds nothing else.
cp -R "$payload/." "$staged/"
if [ $sign = 1 ]; then
  for f in VelmoraLauncher.exe uninstall.exe; do
    if is_signed "$staged/$f"; then
      echo "release: $f is signed already; kept as it is" >&2
    else
      sign_file "$staged/$f" "$staged/$f.signed"
      mv "$staged/$f.signed" "$staged/$f"
    fi
  done
fi

# 2. The installer around them.
configure "$staged"
build_targets tamrik-installer
mkdir -p "$out"
installer=$out/tamrik-installer.exe
if [ $sign = 1 ]; then
  sign_file "$build/bin/tamrik-installer.exe" "$installer"
else
  cp "$build/bin/tamrik-installer.exe" "$installer"
fi

archive=$build/payload-zip/payload.zip
size=$(stat -c %s "$installer")
zip_size=$(stat -c %s "$archive")
echo "release: $installer"
echo "release: $size bytes, payload archive $zip_size bytes, installer's own $((size - zip_size)) bytes"
echo "release: sha256 $(sha256sum "$installer" | cut -d' ' -f1)"

# 3. The package manager's manifest of exactly this file, of the version built.
built_version=$(sed -n 's/.* PRODUCT_VERSION = "\(.*\)";$/\1/p' "$build/generated/product_version.h")
manifest=$(python3 "$root/scripts/winget-manifest.py" --installer "$installer" --version "$built_version" \
  --out-dir "$out" ${url:+--url "$url"})
echo "release: manifest $manifest"
