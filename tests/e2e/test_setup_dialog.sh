#!/bin/bash
# The setup dialog of the real program under a private Xvfb: the layout of
# the first showing at key pixels of every row, both size alerts in order,
# a valid choice starting the fire at its window size, and Esc leaving the
# setup as Exit does. Usage: test_setup_dialog.sh PATH/TO/kindrel
set -u

KINDREL=${1:?usage: test_setup_dialog.sh PATH/TO/kindrel}
BIN=$(cd "$(dirname "$KINDREL")" && pwd)
TMP=$(mktemp -d /tmp/kindrel-setup-e2e.XXXXXX)
. "$(dirname "$0")/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -s "$TMP/stderr.txt" ] && sed 's/^/kindrel: /' "$TMP/stderr.txt" >&2
    exit 1
}
ok() { echo "ok: $*"; }

for tool in Xvfb xdotool import convert od md5sum; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$KINDREL" ] || fail "no program at $KINDREL"

start_xvfb

# --- the palette of the backdrop, as the screen shows it ---

FG=$(colour 0)  # text and marks
BG=$(colour 7)  # faces and the cleared screen
LO=$(colour 8)  # dark edges
HI=$(colour 15) # light edges
[ "$FG" != "$BG" ] && [ "$HI" != "$LO" ] || fail "palette.pcx gives no distinct widget colours"

# --- screenshots ---


# Pixels of one colour in a rectangle x y w h.
count() {
    convert "$TMP/shot.png" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
        awk -v want="$5" '{ if ($1 " " $2 " " $3 == want) n++ } END { print n + 0 }'
}

crop_sum() { convert "$TMP/shot.png" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- | md5sum | cut -c1-32; }

# The widest run of alert-box black through column 160 in rows 60 to 139:
# the inner width of an alert box, which follows its longest text line.
alert_width() {
    convert "$TMP/shot.png" -crop 320x80+0+60 +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
        awk -v want="$FG" '
            { row = int((NR - 1) / 320); col = (NR - 1) % 320; black[row, col] = ($1 " " $2 " " $3 == want) }
            END {
                best = 0
                for (r = 0; r < 80; r++) {
                    if (!black[r, 160]) continue
                    for (a = 160; a > 0 && black[r, a - 1]; a--) ;
                    for (b = 160; b < 319 && black[r, b + 1]; b++) ;
                    if (b - a + 1 > best) best = b - a + 1
                }
                print best
            }'
}

ERRORS=0
expect_px() { # x y colour what
    local got
    got=$(px "$1" "$2")
    if [ "$got" != "$3" ]; then
        echo "  ($1, $2) is '$got', expected '$3': $4" >&2
        ERRORS=$((ERRORS + 1))
    fi
}
expect_ink() { # x y w h what: some text pixels in the rectangle
    [ "$(count "$1" "$2" "$3" "$4" "$FG")" -gt 0 ] || {
        echo "  no text in ${3}x$4+$1+$2: $5" >&2
        ERRORS=$((ERRORS + 1))
    }
}
expect_no_ink() {
    [ "$(count "$1" "$2" "$3" "$4" "$FG")" -eq 0 ] || {
        echo "  text in ${3}x$4+$1+$2: $5" >&2
        ERRORS=$((ERRORS + 1))
    }
}

# --- driving the program ---

start() {
    (cd "$BIN" && exec ./kindrel </dev/null >"$TMP/stdout.txt" 2>"$TMP/stderr.txt") &
    APP_PID=$!
    W=$(timeout 15 xdotool search --sync --name '^Kindrel$' | head -n1)
    [ -n "$W" ] || fail "no Kindrel window appeared"
    xdotool windowfocus --sync "$W" 2>/dev/null
}


wait_for() { # seconds condition...
    local tries=$(($1 * 4))
    shift
    for _ in $(seq "$tries"); do
        kill -0 "$APP_PID" 2>/dev/null || fail "kindrel ended early"
        shot && "$@" && return 0
        sleep 0.25
    done
    return 1
}

alert_up() { ALERT=$(alert_width) && [ "$ALERT" -gt 100 ]; }
no_alert() { [ "$(alert_width)" -eq 0 ] && dialog_shown; }

hold() { # key [seconds]
    xdotool keydown --window "$W" "$1"
    sleep "${2:-0.15}"
    xdotool keyup --window "$W" "$1" 2>/dev/null
    sleep 0.15
}

click() { # x y, a cell of the mode
    # shellcheck disable=SC2046
    xdotool mousemove --window "$W" $(cell_pixel "$W" "$1" "$2")
    sleep 0.2
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
    sleep 0.3
}

# Both alerts, the width one first: its box is 8 pixels narrower, as
# "Invalid width" is one character shorter than "Invalid height".
expect_both_alerts() {
    wait_for 5 alert_up || fail "$1: no alert after leaving the dialog"
    local first=$ALERT
    hold Return
    next_alert() { alert_up && [ "$ALERT" -ne "$first" ]; }
    wait_for 5 next_alert || fail "$1: no second alert of another width after the first ($first pixels)"
    local second=$ALERT
    [ $((second - first)) -eq 8 ] ||
        fail "$1: alerts $first then $second pixels wide, expected width's then height's (8 wider)"
    hold Return
    wait_for 5 no_alert || fail "$1: the dialog did not come back after the alerts"
    ok "$1: \"Invalid width\" then \"Invalid height\", then the dialog again"
}

# The fire runs in a mode of the given size: its picture changes and is no
# longer the dialog's grey.
fire_runs() { # width height
    local id
    for _ in $(seq 40); do
        for id in $(xdotool search --name '^Kindrel$' 2>/dev/null); do
            if [ "$(mode_size "$id")" = "$1 $2" ]; then
                W=$id
                shot || continue
                local grey before
                grey=$(count 0 0 "$1" "$2" "$BG")
                before=$(crop_sum 0 0 "$1" "$2")
                sleep 0.3
                shot || continue
                if [ "$grey" -lt $(($1 * $2 / 2)) ] && [ "$before" != "$(crop_sum 0 0 "$1" "$2")" ]; then
                    return 0
                fi
            fi
        done
        sleep 0.25
    done
    return 1
}

quit_fire() {
    hold Escape
    for _ in $(seq 20); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.25
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "Esc did not end the fire"
    wait "$APP_PID"
    local status=$?
    APP_PID=
    [ "$status" -eq 0 ] || fail "kindrel exited with status $status"
}

# --- 1. the first showing ---

start
wait_for 20 dialog_shown || fail "the setup dialog did not appear"
[ "$SHOT_W" -eq 320 ] || fail "the dialog window is $SHOT_W pixels wide, not 320"

expect_px 2 150 "$BG" "cleared screen"
expect_px 316 196 "$BG" "cleared screen"
# Exit button, raised: light top-left, dark elsewhere, face, label with its x underlined.
expect_px 140 170 "$HI" "Exit top-left"
expect_px 179 170 "$HI" "Exit top edge"
expect_px 180 170 "$LO" "Exit top-right"
expect_px 140 190 "$LO" "Exit bottom-left"
expect_px 180 190 "$LO" "Exit bottom-right"
expect_px 141 171 "$BG" "Exit face"
expect_ink 144 176 32 8 "Exit label"
[ "$(count 152 184 8 1 "$FG")" -ge 6 ] || {
    echo "  the x of Exit is not underlined" >&2
    ERRORS=$((ERRORS + 1))
}
expect_no_ink 144 185 32 4 "below the Exit label"
# The two group frames: a dark line with a light one inside at the top left,
# a light one outside at the bottom right.
for x in 10 170; do
    expect_px $x 30 "$LO" "frame at $x, outer top-left"
    expect_px $((x + 1)) 31 "$HI" "frame at $x, inner top-left"
    expect_px $((x + 139)) 129 "$LO" "frame at $x, dark bottom-right"
    expect_px $((x + 140)) 130 "$HI" "frame at $x, light bottom-right"
    expect_px $((x + 140)) 30 "$BG" "frame at $x, top-right left out"
    expect_px $((x + 70)) 125 "$BG" "frame at $x, face"
done
# Headings centred on their x, and the title.
expect_ink 40 35 80 8 "VIDEO MODE"
expect_no_ink 30 35 10 8 "left of VIDEO MODE"
expect_no_ink 120 35 10 8 "right of VIDEO MODE"
expect_ink 180 35 120 8 "VORN RESOLUTION"
expect_no_ink 173 35 7 8 "left of VORN RESOLUTION"
expect_no_ink 300 35 8 8 "right of VORN RESOLUTION"
expect_ink 212 80 56 8 "PALETTE"
expect_no_ink 200 80 12 8 "left of PALETTE"
expect_no_ink 268 80 12 8 "right of PALETTE"
expect_ink 92 1 136 8 "the title"
expect_no_ink 80 1 12 8 "left of the title"
expect_no_ink 228 1 12 8 "right of the title"
expect_ink 180 50 48 8 "Width:"
expect_ink 180 65 56 8 "Height:"
# The sunken boxes behind the fields.
for y in 48 63; do
    expect_px 238 $y "$LO" "field box at $y, top-left"
    expect_px 300 $y "$HI" "field box at $y, top-right"
    expect_px 238 $((y + 11)) "$HI" "field box at $y, bottom-left"
    expect_px 239 $((y + 1)) "$BG" "field box at $y, face"
done
# The fields hold 320 and 200: the same pixels as those digits of the 320x200 label.
[ "$(crop_sum 240 50 24 8)" = "$(crop_sum 36 65 24 8)" ] || {
    echo "  the width field does not show 320" >&2
    ERRORS=$((ERRORS + 1))
}
[ "$(crop_sum 240 65 24 8)" = "$(crop_sum 68 65 24 8)" ] || {
    echo "  the height field does not show 200" >&2
    ERRORS=$((ERRORS + 1))
}
expect_px 280 54 "$BG" "width field after its text"
# Radio buttons: the light circle's top, the mark of the chosen one, the label.
check_radio() { # x y selected label
    expect_px $(($1 + 4)) "$2" "$HI" "$4 indicator"
    expect_px $(($1 + 4)) $(($2 + 4)) "$([ "$3" = 1 ] && echo "$FG" || echo "$BG")" "$4 mark"
    expect_ink $(($1 + 16)) "$2" 16 8 "$4 label"
}
check_radio 20 50 0 "160x120"
check_radio 20 65 1 "320x200"
check_radio 20 80 0 "320x240"
check_radio 20 95 0 "320x400"
check_radio 20 110 0 "640x480"
check_radio 180 95 1 "Fury"
check_radio 180 110 0 "Toxic"
check_radio 240 95 0 "Ice"
check_radio 240 110 0 "Groovy"
[ "$ERRORS" -eq 0 ] || fail "the first showing differs from the layout in $ERRORS places"
ok "first showing: every row where it belongs, 320x200 and Fury chosen, 320 and 200 typed"

# --- 2. 160x120 with 320 and 200 ---

click 25 54
shot
expect_px 24 54 "$FG" "160x120 mark"
expect_px 24 69 "$BG" "320x200 mark gone"
[ "$ERRORS" -eq 0 ] || fail "clicking 160x120 did not move the video-mode choice"
click 160 180
expect_both_alerts "Exit with 160x120, 320 and 200"

# --- 3. a valid choice starts the fire at its size ---

retype() { # y text: into the field on that line, after what it holds
    click 285 "$1"
    hold BackSpace
    hold BackSpace
    hold BackSpace
    local i
    for ((i = 0; i < ${#2}; i++)); do hold "${2:i:1}"; done
}
retype 53 160
retype 68 120
shot
[ "$(crop_sum 240 50 24 8)" = "$(crop_sum 36 50 24 8)" ] || fail "the width field does not show 160"
[ "$(crop_sum 240 65 24 8)" = "$(crop_sum 68 50 24 8)" ] || fail "the height field does not show 120"
click 160 180
fire_runs 160 120 || fail "the fire did not start in a 160 x 120 window after Exit"
ok "160x120 with 160 and 120: the fire runs in a 160 x 120 window"
quit_fire

# --- 4. Esc ends the setup as Exit does ---

start
wait_for 20 dialog_shown || fail "the setup dialog did not appear the second time"
click 25 54
hold Escape
expect_both_alerts "Esc with 160x120, 320 and 200"
click 25 69
# Held longer than a key tap: the frame loop must not take it for its own Esc.
hold Escape 0.6
fire_runs 320 200 || fail "Esc with 320x200, 320 and 200 did not start the fire at 320 x 200"
ok "Esc with acceptable values: the fire runs in a 320 x 200 window"
quit_fire

echo "setup dialog: 4 passed, 0 failed"
