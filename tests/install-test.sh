#!/bin/sh
# Installs the build into a fresh prefix and runs the installed game from another working
# directory: it must find the content installed beside it (not the source tree's), answer
# --version, honour --content, and carry its desktop entry and icon.
# usage: install-test.sh CMAKE BUILD_DIR VERSION SOURCE_CONTENT WORK_DIR
set -eu
cmake=$1 build=$2 version=$3 source_content=$4 work=$5

fail() {
    echo "install test: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
prefix=$(cd "$prefix" && pwd -P)  # the game names its content by the resolved path
exe=$prefix/bin/hexhorde
content=$prefix/share/hexhorde/content
icon=$prefix/share/icons/hicolor/256x256/apps/hexhorde.png

[ -x "$exe" ] || fail "no executable at $exe"
[ -f "$prefix/bin/hexhorde-window.so" ] || fail "no window module beside the executable"
[ -f "$content/units/actors.json" ] || fail "no content under $content"
[ -f "$prefix/share/applications/hexhorde.desktop" ] || fail "no desktop entry"
grep -q '^Exec=hexhorde$' "$prefix/share/applications/hexhorde.desktop" || fail "desktop entry does not run hexhorde"

got=$(cd / && "$exe" --version) || fail "--version failed"
[ "$got" = "hexhorde $version" ] || fail "--version printed \"$got\", not \"hexhorde $version\""

(cd / && "$exe" --headless --frames 600 --data-dir "$work/data") >"$work/run.log" 2>&1 ||
    { tail -20 "$work/run.log" >&2; fail "the installed game did not run 600 frames"; }
grep -q "ran 600 frames headless" "$work/run.log" || fail "the run did not report its 600 frames"
[ -f "$work/data/store.sqlite3" ] || fail "the run left no store in its data folder"

# The icon is drawn by `hexhorde icon` at build time and installed beside the desktop entry.
[ -f "$icon" ] || fail "no icon at $icon"
# PNG signature, then the IHDR width and height (big-endian) at bytes 16..23.
head -c 8 "$icon" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' || fail "the icon is not a PNG"
size=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 1 0 0 0 1 0" ] || fail "the icon is not 256 x 256 (IHDR bytes: $size)"

# The installed game draws its sprites with the module installed beside it.
(cd / && "$exe" icon "$work/icon-32.png" 32) >"$work/icon.log" 2>&1 ||
    { cat "$work/icon.log" >&2; fail "the installed game cannot draw its icon"; }

# The installed content is what the game reads: break it and the game must refuse to start,
# naming the installed folder; --content still overrides it.
rm "$content/units/actors.json"
if (cd / && "$exe" --headless --frames 1 --data-dir "$work/data") >"$work/broken.log" 2>&1; then
    fail "the game ran on broken installed content (it read another folder)"
fi
grep -qF "the content in $content has problems" "$work/broken.log" ||
    { cat "$work/broken.log" >&2; fail "the refusal does not name $content"; }
(cd / && "$exe" --headless --frames 1 --content "$source_content" --data-dir "$work/data") >"$work/override.log" 2>&1 ||
    { tail -20 "$work/override.log" >&2; fail "--content did not override the installed folder"; }

rm -rf "$work"
echo "install test: OK ($prefix)"
