#!/bin/bash
# Starts the real program again and again on one private Xvfb and checks each
# time that the setup dialog shows, through the usage screen and the title as
# a user meets them. A start without the dialog is reported with the windows
# named Kindrel, the frames logged meanwhile and each thread's state.
#
# Usage: starts.sh PATH/TO/kindrel [STARTS]   (50 by default; XVFB_SCREEN
#        in the environment for another X screen than 1024x768x24)
set -u

KINDREL=${1:?usage: starts.sh PATH/TO/kindrel [STARTS]}
STARTS=${2:-50}
BIN=$(cd "$(dirname "$KINDREL")" && pwd)
TMP=$(mktemp -d /tmp/kindrel-starts.XXXXXX)
fail() {
    echo "starts.sh: $*" >&2
    exit 1
}
. "$(dirname "$0")/../tests/e2e/xvfb.sh"
start_xvfb

missed=0
for i in $(seq "$STARTS"); do
    rm -f "$TMP/frames.txt"
    (cd "$BIN" && KINDREL_FRAME_LOG="$TMP/frames.txt" exec ./kindrel </dev/null \
        >"$TMP/stdout.txt" 2>"$TMP/stderr.txt") &
    APP_PID=$!
    W=$(timeout 15 xdotool search --sync --name '^Kindrel$' | head -n1)
    shown=
    for _ in $(seq 60); do
        [ -n "$W" ] && shot 2>/dev/null && dialog_shown && shown=1 && break
        sleep 0.25
    done
    if [ -z "$shown" ]; then
        missed=$((missed + 1))
        echo "start $i: no dialog in 15 s; windows: $(xdotool search --name '^Kindrel$' | tr '\n' ' ')"
        echo "  frames logged: $(wc -l <"$TMP/frames.txt" 2>/dev/null)"
        for t in /proc/"$APP_PID"/task/*; do
            echo "  thread ${t##*/}: $(awk '{ print $3 }' "$t/stat") $(cat "$t/wchan" 2>/dev/null)"
        done
    fi
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=
done
echo "starts: $STARTS, without the dialog: $missed"
[ "$missed" = 0 ]
