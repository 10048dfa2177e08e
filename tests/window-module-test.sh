#!/bin/sh
# The window and the sprite drawing are a module beside the executable: a headless run loads
# none of the window, GL, text, audio or drawing libraries; a window run loads the module with
# every symbol resolved; an executable without its module says so in one line.
# usage: window-module-test.sh HEXHORDE WORK_DIR
set -eu
exe=$1 work=$2

fail() {
    echo "window module test: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/lonely"

# The loader's own list of every object it maps, dlopen included.
LD_DEBUG=files "$exe" --headless --frames 60 --data-dir "$work/data" >"$work/headless.log" 2>&1 ||
    { tail -20 "$work/headless.log" >&2; fail "the headless run failed"; }
grep -q "ran 60 frames headless" "$work/headless.log" || fail "the headless run did not report its frames"
if grep -E "file=[^ ]*(hexhorde-window|SDL2|cairo|GLES|EGL|asound|pulse|freetype)" "$work/headless.log" >&2; then
    fail "the headless run loaded the libraries above"
fi

# No video driver to be had: the module loads, then the window fails with its own reason.
if SDL_VIDEODRIVER=no-such-driver "$exe" --frames 1 --data-dir "$work/data" >"$work/window.log" 2>&1; then
    fail "a window opened without a video driver"
fi
grep -q "cannot open the window" "$work/window.log" || { cat "$work/window.log" >&2; fail "no window error"; }
if grep -q "window module" "$work/window.log"; then
    cat "$work/window.log" >&2
    fail "the module beside the executable did not load"
fi

# Alone in a folder, the executable names the module it misses, for a window and for drawing.
cp "$exe" "$work/lonely/hexhorde"
module=$(cd "$work/lonely" && pwd -P)/hexhorde-window.so
if "$work/lonely/hexhorde" --frames 1 --data-dir "$work/data" >"$work/lonely.log" 2>&1; then
    fail "the executable ran a window without its module"
fi
grep -qF "cannot open the window: the window module $module cannot be loaded" "$work/lonely.log" ||
    { cat "$work/lonely.log" >&2; fail "the missing module is not named"; }
if "$work/lonely/hexhorde" icon "$work/icon.png" 32 >"$work/icon.log" 2>&1; then
    fail "the icon was drawn without the module"
fi
grep -qF "hexhorde icon: the window module $module cannot be loaded" "$work/icon.log" ||
    { cat "$work/icon.log" >&2; fail "the icon command does not name the missing module"; }
"$work/lonely/hexhorde" --headless --frames 1 --data-dir "$work/data" >"$work/lonely-headless.log" 2>&1 ||
    { tail -20 "$work/lonely-headless.log" >&2; fail "a headless run needed the module"; }

rm -rf "$work"
echo "window module test: OK"
