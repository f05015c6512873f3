#!/usr/bin/env bash
# Builds the release of one commit twice, in two fresh clones in two different
# folders one after the other, and compares the installers byte for byte.
#
#   scripts/reproducible-check.sh [COMMIT]      (default HEAD)
#
# The third-party sources are copied from build/third_party/src, so nothing is
# fetched again; everything else (the release libraries, the payload programs,
# the font, the installer) is built in each clone. Unsigned unless
# TAMRIK_SIGN_PFX is set: then both are signed with TAMRIK_SIGN_TIME (default
# the commit's time) and no time-stamp server, which gives the same signature.
# Exit code 0 when the two installers are identical; otherwise the differing
# bytes are listed by PE section.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
work=$(mktemp -d /tmp/tamrik-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT

sign_args=(--unsigned)
if [ -n "${TAMRIK_SIGN_PFX:-}" ]; then
  sign_args=()
  export TAMRIK_SIGN_TIME=${TAMRIK_SIGN_TIME:-$(git -C "$root" log -1 --format=%ct "$commit")}
  unset TAMRIK_SIGN_TIMESTAMP_URL
fi

build_in() { # folder
  local dir=$1
  git clone -q --no-checkout "$root" "$dir"
  git -C "$dir" checkout -q "$commit"
  mkdir -p "$dir/build/third_party"
  cp -R "$root/build/third_party/src" "$dir/build/third_party/src"
  echo "reproducible: building in $dir ($(date -u '+%H:%M:%S UTC'))" >&2
  "$dir/scripts/release.sh" "${sign_args[@]}" --out "$dir/dist" >"$dir.log" 2>&1 ||
    { tail -n 30 "$dir.log" >&2; exit 1; }
}

first=$work/one/src
second=$work/second-folder/with/a/longer/path/src
mkdir -p "$(dirname "$first")" "$(dirname "$second")"
build_in "$first"
build_in "$second"

a=$first/dist/tamrik-installer.exe
b=$second/dist/tamrik-installer.exe
echo "reproducible: $(sha256sum "$a" | cut -d' ' -f1)  $(stat -c %s "$a") bytes  (first)"
echo "reproducible: $(sha256sum "$b" | cut -d' ' -f1)  $(stat -c %s "$b") bytes  (second)"
if cmp -s "$a" "$b"; then
  echo "reproducible: identical"
  exit 0
fi
echo "reproducible: the installers differ" >&2
python3 - "$a" "$b" <<'EOF' >&2
import struct, sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
pe = struct.unpack_from("<I", a, 0x3C)[0]
count = struct.unpack_from("<H", a, pe + 6)[0]
table = pe + 24 + struct.unpack_from("<H", a, pe + 20)[0]
sections = []
for i in range(count):
    e = table + 40 * i
    size, offset = struct.unpack_from("<II", a, e + 16)
    sections.append((offset, offset + size, a[e:e + 8].rstrip(b"\0").decode()))
def where(o):
    return next((n for s, e, n in sections if s <= o < e), "headers" if o < 4096 else "after the sections")
diff = [i for i in range(min(len(a), len(b))) if a[i] != b[i]]
print(f"sizes {len(a)} and {len(b)}; {len(diff)} differing bytes")
by = {}
for o in diff:
    by.setdefault(where(o), []).append(o)
for name, offsets in by.items():
    print(f"  {name}: {len(offsets)} bytes, first at {offsets[0]:#x}")
EOF
exit 1
