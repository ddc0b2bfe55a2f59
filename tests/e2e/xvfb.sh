# Shell pieces shared by the scripts that drive the real program: a private X
# server and the backdrop palette's colours as the screen shows them. Source
# it with TMP (a scratch folder) and BIN (the program's folder) set; at exit
# the program (APP_PID), the server and TMP go.

XVFB_PID=
APP_PID=
W=

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT

# A display number that no other server uses, chosen by Xvfb itself; sets
# XVFB_PID and exports DISPLAY.
start_xvfb() {
    exec 3>"$TMP/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 2>"$TMP/xvfb.txt" &
    XVFB_PID=$!
    exec 3>&-
    for _ in $(seq 50); do
        [ -s "$TMP/display" ] && break
        sleep 0.1
    done
    [ -s "$TMP/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$TMP/display")"
}

# Screen colour of a palette index of palette.pcx, whose palette the dialog
# uses: its 8-bit PCX value v is the library's c = v / 4, shown as
# (c << 2) | (c >> 4).
colour() {
    tail -c 768 "$BIN/palette.pcx" | od -An -tu1 -v -j $(($1 * 3)) -N3 |
        awk '{ for (i = 1; i <= 3; i++) { c = int($i / 4); printf "%s%d", (i > 1 ? " " : ""), c * 4 + int(c / 16) } }'
}
