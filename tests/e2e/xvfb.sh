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
# XVFB_PID and exports DISPLAY. The screen is XVFB_SCREEN, 1024x768x24 unless
# set.
start_xvfb() {
    exec 3>"$TMP/display"
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -noreset -nolisten tcp 2>"$TMP/xvfb.txt" &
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

# The program shows its mode's cells scaled at 4:3 in a window of any size;
# these speak in cells. The mode's size is the window's minimum size.
mode_size() { # window -> "w h"
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | awk '/minimum size:/ { print $5, $7 }'
}

# "mw mh bx by bw bh": the mode and where its picture is in the window, as the
# program fits it: the largest whole multiple in each direction where it fills
# at least 85% of the largest 4:3 box, else that box; centred.
picture_box() { # window
    local mode geometry
    mode=$(mode_size "$1")
    geometry=$(xdotool getwindowgeometry "$1" 2>/dev/null | awk '/Geometry/ { sub("x", " ", $2); print $2 }')
    [ -n "$mode" ] && [ -n "$geometry" ] || return 1
    echo "$mode $geometry" | awk '
        function gcd(a, b) { while (b) { t = a % b; a = b; b = t } return a }
        { cw = $1; ch = $2; aw = $3; ah = $4
          if (3 * aw <= 4 * ah) { w = aw; h = int((3 * aw + 2) / 4) }
          else { w = int((4 * ah + 1) / 3); h = ah }
          g = gcd(4 * ch, 3 * cw); sx = 4 * ch / g; sy = 3 * cw / g
          k = int(aw / (cw * sx)); if (int(ah / (ch * sy)) < k) k = int(ah / (ch * sy))
          if (k >= 1 && 100 * cw * sx * k >= 85 * w) { w = cw * sx * k; h = ch * sy * k }
          if (w > aw) w = aw; if (h > ah) h = ah
          print cw, ch, int((aw - w) / 2), int((ah - h) / 2), w, h }'
}

# The window pixel at the centre of cell (x, y)'s block; a pixel shows the
# cell under its centre.
cell_pixel() { # window x y
    local box
    box=$(picture_box "$1") || return 1
    echo "$box $2 $3" | awk '
        function start(c, len, n) { v = (2 * c * len - n) / (2 * n); return v == int(v) ? v : (v > 0 ? int(v) + 1 : int(v)) }
        function centre(c, len, n) { return int((start(c, len, n) + start(c + 1, len, n) - 1) / 2) }
        { print $3 + centre($7, $5, $1), $4 + centre($8, $6, $2) }'
}

# The pointer to the screen's last pixel: off a window, or at most the tip of
# the library's pointer, in the last two cells of the last two rows of a
# full-screen picture.
park_pointer() { xdotool mousemove 9999 9999 2>/dev/null; }

# A screenshot of the window's cells, one pixel a cell read at the centre of
# its block, to a PNG file.
cells_shot() { # window file
    local box
    box=$(picture_box "$1") || return 1
    set -- "$1" "$2" $box
    import -window "$1" "$2" 2>/dev/null || return 1
    convert "$2" -crop "${7}x${8}+${5}+${6}" +repage -sample "${3}x${4}!" "$2"
}

# The window $W's cells, one pixel a cell, with the pointer parked, read back
# by px as "r g b"; needs $TMP, sets SHOT_W.
shot() {
    park_pointer
    sleep 0.3
    cells_shot "$W" "$TMP/shot.png" || return 1
    convert "$TMP/shot.png" -depth 8 "rgb:$TMP/shot.rgb" || return 1
    SHOT_W=$(identify -format %w "$TMP/shot.png")
}

px() { od -An -tu1 -v -j $((($2 * SHOT_W + $1) * 3)) -N3 "$TMP/shot.rgb" | awk '{ print $1, $2, $3 }'; }

# The setup dialog is up when its frames are: the Exit button and both group
# frames, in the backdrop palette's greys.
dialog_shown() {
    local bg lo hi
    bg=$(colour 7) lo=$(colour 8) hi=$(colour 15)
    [ "$(px 140 170)" = "$hi" ] && [ "$(px 180 190)" = "$lo" ] &&
        [ "$(px 10 30)" = "$lo" ] && [ "$(px 310 130)" = "$hi" ] && [ "$(px 2 150)" = "$bg" ]
}
