# Sourced by the scripts that run Windows programs: one Wine prefix per use,
# quiet, without Mono/Gecko prompts and without desktop menu updates.
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
export WINEARCH=win64
# Wine stores Windows file names in the locale's character set: outside UTF-8
# the Cyrillic names (shortcuts, test folders) cannot exist.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

# Creates the prefix at $1 if needed, reporting Windows 10.
wine_prefix_ready() {
  local prefix=$1
  export WINEPREFIX=$prefix
  if [ ! -f "$prefix/.tamrik-ready" ]; then
    mkdir -p "$prefix"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    "$WINE" winecfg -v win10 >/dev/null 2>&1 || true
    "$WINESERVER" -w
    touch "$prefix/.tamrik-ready"
  fi
}

# Starts the prefix's wineserver (persistent) and its services with standard
# handles detached, so no long-lived Wine process holds a caller's pipe open.
wine_warm() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
}
