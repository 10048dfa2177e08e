#!/bin/sh
# A bot campaign without --data-dir plays in a scratch folder: the player's own data folder (made
# here by a normal run) is the same to the byte afterwards, and the scratch folder is gone.
# usage: autoplay-scratch-test.sh HEXHORDE WORK_DIR
set -eu
exe=$1
work=$2
rm -rf "$work"
mkdir -p "$work/home" "$work/tmp"
HOME="$work/home"
XDG_DATA_HOME="$work/home/data"
TMPDIR="$work/tmp"
export HOME XDG_DATA_HOME TMPDIR

snapshot() { (cd "$work/home" && find . -type f -exec md5sum {} + | sort); }

"$exe" --headless --frames 120 --seed 1 >"$work/player.txt" 2>&1
before=$(snapshot)
if [ -z "$before" ]; then
    echo "the normal run stored nothing under $work/home"
    exit 1
fi
if ! "$exe" --headless --autoplay --levels 999-999 --seed 1 >"$work/campaign.txt" 2>&1; then
    echo "the campaign failed:"
    tail -5 "$work/campaign.txt"
    exit 1
fi
after=$(snapshot)
if [ "$before" != "$after" ]; then
    echo "the campaign changed the player's data folder:"
    printf 'before:\n%s\nafter:\n%s\n' "$before" "$after"
    exit 1
fi
left=$(ls -A "$work/tmp")
if [ -n "$left" ]; then
    echo "the campaign left behind in the temp folder: $left"
    exit 1
fi
echo "the player's data folder is untouched"
