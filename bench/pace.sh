#!/bin/bash
# The whole program's pace and CPU share: runs the real Kindrel under a
# private Xvfb, gets through the usage screen, the title and the setup dialog
# to a fire of the given size, then holds F1 to F8 in turn and, for each
# effect after a warm-up, measures the frames per second, the frame-interval
# percentiles (from the times that KINDREL_FRAME_LOG records after each
# present) and the CPU that the process and the X server take, and the
# frames as they reach the X server, watched from outside by damage_watch
# (beside the script's build, in bench/ of the build folder). The program
# runs full screen, its picture scaled to the X screen, on each screen size.
#
# Then, as their own sections on the first X screen, the CPU that the setup
# dialog takes while it waits, and the rate and p99 interval of the fire in
# each video mode against the refresh of the VGA timing that the mode stands
# in for.
#
# And, on its own, what the program costs at rest and in the fire: the
# wake-ups a second of each thread (voluntary and involuntary context
# switches) and the CPU (run time from schedstat), in the setup dialog, the
# file selector and each effect at 320x200 and 640x480, as the range of
# three rounds; with a second program (a build of the program before a
# change), both run in turn in every round on the same X server, and the
# fire's CPU at 640x480 as a share of the other's.
#
# And, with the other program run at the same time as this one, both in the
# fire at 640x480 full screen on the same X server, each effect's CPU of the
# two over the same seconds, and this one's as a share of the other's: the
# machine moves from one measurement to the next by as much as a change
# does, and what it does to one of them at once it does to the other. After
# them, what a frame's sleep and its write that wakes the X server cost any
# program here (wake_cost, beside damage_watch).
#
# Usage: pace.sh PATH/TO/kindrel [PART...]   PART is 320x200 or 640x480 (a
#        fire of that size), dialog or modes; all four when none is given.
#        pace.sh PATH/TO/kindrel wakeups [PATH/TO/other-kindrel]
#        pace.sh PATH/TO/kindrel side PATH/TO/other-kindrel
#        SCREENS (default "1024x768 1920x1080"), WARMUP and SECONDS_PER_EFFECT
#        in the environment override the X screens and the 2 and 10 seconds,
#        IDLE_SECONDS the 5 seconds of each dialog measurement, ROUNDS the
#        fires measured once on each screen (after them, a table of the
#        ranges); for wakeups, ROUNDS (3), WAKE_SCREEN (1920x1080) and
#        WAKE_SECONDS (5); for side, ROUNDS (5), WAKE_SCREEN and
#        SIDE_SECONDS (10).
set -u

KINDREL=${1:?usage: pace.sh PATH/TO/kindrel [320x200] [640x480]}
shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(320x200 640x480 dialog modes)
OTHER=
if [ "${SIZES[0]}" = wakeups ] || [ "${SIZES[0]}" = side ]; then
    OTHER=${SIZES[1]:-}
    SIZES=("${SIZES[0]}")
    [ -n "$OTHER" ] || [ "${SIZES[0]}" = wakeups ] || { echo "pace.sh: side needs the other program" >&2; exit 1; }
    [ -z "$OTHER" ] || [ -x "$OTHER" ] || { echo "pace.sh: no program at $OTHER" >&2; exit 1; }
fi
read -r -a SCREEN_SIZES <<<"${SCREENS:-1024x768 1920x1080}"
WARMUP=${WARMUP:-2}
MEASURE=${SECONDS_PER_EFFECT:-10}
BIN=$(cd "$(dirname "$KINDREL")" && pwd)
WATCH=${DAMAGE_WATCH:-$BIN/../bench/damage_watch}
WATCH_DIR=$(dirname "$WATCH")
TMP=$(mktemp -d /tmp/kindrel-pace.XXXXXX)
. "$(dirname "$0")/../tests/e2e/xvfb.sh"

fail() {
    echo "pace.sh: $*" >&2
    [ -s "$TMP/stderr.txt" ] && sed 's/^/kindrel: /' "$TMP/stderr.txt" >&2
    exit 1
}

for tool in Xvfb xdotool import convert od python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$KINDREL" ] || fail "no program at $KINDREL"
[ -x "$WATCH" ] || fail "no damage_watch at $WATCH (set DAMAGE_WATCH)"
for s in "${SIZES[@]}"; do
    case $s in 320x200 | 640x480 | dialog | modes | wakeups | side) ;; *) fail "no such part: $s (320x200, 640x480, dialog, modes, wakeups or side)" ;; esac
done

# --- driving the program ---

hold() { # key [seconds]
    xdotool keydown --window "$W" "$1" 2>/dev/null
    sleep "${2:-0.15}"
    xdotool keyup --window "$W" "$1" 2>/dev/null
    sleep 0.15
}

click() { # x y, a cell of the mode
    # shellcheck disable=SC2046
    xdotool mousemove --window "$W" $(cell_pixel "$W" "$1" "$2") 2>/dev/null
    sleep 0.2
    xdotool mousedown 1 2>/dev/null
    sleep 0.15
    xdotool mouseup 1 2>/dev/null
    sleep 0.3
}

retype() { # y text: into the dialog's field on that line, after what it holds
    click 285 "$1"
    local i
    for i in 1 2 3; do hold BackSpace; done
    for ((i = 0; i < ${#2}; i++)); do hold "${2:i:1}"; done
}

# The window of the fire once its mode has the given size; not the window
# OTHER_W, which another program runs in.
fire_window() { # width height
    local id
    for _ in $(seq 80); do
        for id in $(xdotool search --name '^Kindrel$' 2>/dev/null); do
            [ "$id" = "${OTHER_W:-}" ] && continue
            if [ "$(mode_size "$id")" = "$1 $2" ]; then
                W=$id
                return 0
            fi
        done
        sleep 0.25
    done
    return 1
}

# --- measuring ---

now_ns() { python3 -c 'import time; print(time.monotonic_ns())'; }
# CPU time of a process so far, all its threads, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
TICK=$(getconf CLK_TCK)

# One table row from the frames logged between two instants: frames per
# second, the frame-interval percentiles, the CPU shares over the window and
# the percentiles of the intervals at the X server.
report() { # name t0 t1 app_ticks xvfb_ticks server_p1 server_p99
    awk -v name="$1" -v t0="$2" -v t1="$3" -v app="$4" -v xs="$5" -v sp1="$6" -v sp99="$7" \
        -v tick="$TICK" '
        $1 >= t0 && $1 <= t1 { t[n++] = $1 }
        END {
            if (n < 2) { printf "%-6s %s\n", name, "too few frames"; exit }
            for (i = 1; i < n; i++) d[i] = (t[i] - t[i - 1]) / 1e6
            m = n - 1
            # insertion sort is plenty for a few thousand intervals
            for (i = 2; i <= m; i++) { v = d[i]; for (j = i - 1; j >= 1 && d[j] > v; j--) d[j + 1] = d[j]; d[j + 1] = v }
            p50 = d[int(0.50 * m + 0.999999)]; p99 = d[int(0.99 * m + 0.999999)]
            secs = (t1 - t0) / 1e9
            printf "%-6s %7d %8.3f %8.3f %8.3f %8.3f %7.2f %7.2f %8s %8s\n", name, n, m / ((t[n - 1] - t[0]) / 1e9),
                   p50, p99, d[m], 100 * app / tick / secs, 100 * xs / tick / secs, sp1, sp99
        }' "$TMP/frames.txt"
}

# Starts the program and waits for its first setup dialog.
start_to_dialog() {
    rm -f "$TMP/frames.txt" # the program makes its frame log new
    (cd "$BIN" && KINDREL_FRAME_LOG="$TMP/frames.txt" exec "./${PROGRAM:-kindrel}" </dev/null \
        >"$TMP/stdout.txt" 2>"$TMP/stderr.txt") &
    APP_PID=$!
    W=
    local id
    for _ in $(seq 60); do
        for id in $(xdotool search --name '^Kindrel$' 2>/dev/null); do
            [ "$id" = "${OTHER_W:-}" ] || W=$id
        done
        [ -n "$W" ] && break
        sleep 0.25
    done
    [ -n "$W" ] || fail "no Kindrel window appeared"
    wait_dialog
}

wait_dialog() {
    for _ in $(seq 80); do
        kill -0 "$APP_PID" 2>/dev/null || fail "kindrel ended early"
        shot && dialog_shown && return 0
        sleep 0.25
    done
    fail "the setup dialog did not appear"
}

end_program() {
    hold Escape 0.6
    for _ in $(seq 20); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.25
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "Esc did not end the fire"
    wait "$APP_PID" 2>/dev/null
    APP_PID=
}

run_size() { # WxH
    local w=${1%x*} h=${1#*x}
    start_to_dialog
    if [ "$1" = 640x480 ]; then
        click 25 114 # the "640x480" radio button
        retype 53 640
        retype 68 480
    fi
    click 160 180 # Exit
    fire_window "$w" "$h" || fail "no fire window of $w x $h after the setup"

    local rows=() n t0 t1 a0 a1 x0 x1
    for n in 1 2 3 4 5 6 7 8; do
        hold "F$n" 0.3
        sleep "$WARMUP"
        "$WATCH" "$W" "$MEASURE" >"$TMP/damage.txt" &
        t0=$(now_ns) a0=$(cpu_ticks "$APP_PID") x0=$(cpu_ticks "$XVFB_PID")
        sleep "$MEASURE"
        t1=$(now_ns) a1=$(cpu_ticks "$APP_PID") x1=$(cpu_ticks "$XVFB_PID")
        wait $!
        rows+=("FX$n $t0 $t1 $((a1 - a0)) $((x1 - x0)) $(awk '{ print $4, $8 }' "$TMP/damage.txt")")
    done
    end_program

    echo
    echo "$w x $h fire ($1 mode) full screen on $XVFB_SCREEN, $MEASURE s per effect after $WARMUP s of warm-up"
    printf "%-6s %7s %8s %8s %8s %8s %7s %7s %8s %8s\n" effect frames "fps" "p50 ms" "p99 ms" \
        "max ms" "cpu %" "X cpu %" "X p1 ms" "X p99 ms"
    local r
    for r in "${rows[@]}"; do
        # shellcheck disable=SC2086
        report $r | tee -a "$TMP/rows-$XVFB_SCREEN-$1.txt"
    done
}

# The README's table for one X screen: each figure as the range over the
# rounds, the fire of 320x200 beside the one of 640x480.
pace_table() { # screen
    echo
    echo "Full screen on a ${1%x24} X screen, the range of ${ROUNDS:-1} rounds:"
    echo
    awk '
        function range(a, b, f) { return sprintf(f, a) (sprintf(f, a) == sprintf(f, b) ? "" : "–" sprintf(f, b)) }
        function keep(k, v) { if (!(k in lo) || v < lo[k]) lo[k] = v; if (!(k in hi) || v > hi[k]) hi[k] = v }
        function cell(k, f) { return (k in lo) ? range(lo[k], hi[k], f) : "" }
        FNR == 1 { size = (FILENAME ~ /320x200/) ? 1 : 2 }
        NF == 10 { e = $1; effects[e] = 1
            keep(e size "fps", $3); keep(e size "p99", $5); keep(e size "cpu", $7); keep(e size "x", $8)
            keep(e size "xp1", $9); keep(e size "xp99", $10) }
        END {
            print "| effect | 320x200 fps | p99 ms | CPU % | X CPU % | X p1, p99 ms | 640x480 fps | p99 ms | CPU % | X CPU % | X p1, p99 ms |"
            print "|---|---|---|---|---|---|---|---|---|---|---|"
            for (n = 1; n <= 8; n++) {
                e = "FX" n; if (!(e in effects)) continue
                line = "| " e
                for (size = 1; size <= 2; size++)
                    line = line " | " cell(e size "fps", "%.3f") " | " cell(e size "p99", "%.3f") " | " \
                           cell(e size "cpu", "%.2f") " | " cell(e size "x", "%.2f") " | " \
                           cell(e size "xp1", "%.2f") ", " cell(e size "xp99", "%.2f")
                print line " |"
            }
        }' "$TMP"/rows-"$1"-*.txt
}

# --- the setup dialog at rest ---

# The process's CPU, as a share of one core, over IDLE_SECONDS of quiet.
idle_share() {
    local secs=${IDLE_SECONDS:-5} a0 a1 t0 t1
    sleep 1 # the fade and the first drawing
    t0=$(now_ns) a0=$(cpu_ticks "$APP_PID")
    sleep "$secs"
    t1=$(now_ns) a1=$(cpu_ticks "$APP_PID")
    awk -v a="$((a1 - a0))" -v tick="$TICK" -v ns="$((t1 - t0))" 'BEGIN { printf "%.2f", 100 * a / tick / (ns / 1e9) }'
}

# The dialog's CPU while it waits: at its first showing and again after F10.
dialog_idle() {
    start_to_dialog
    local first again
    first=$(idle_share)
    click 160 180 # Exit
    fire_window 320 200 || fail "no fire after the setup"
    sleep 1
    hold F10 0.3
    wait_dialog
    again=$(idle_share)
    hold Escape 0.3
    fire_window 320 200 || fail "no fire after the second setup"
    end_program
    echo
    echo "The setup dialog waiting for input, ${IDLE_SECONDS:-5} s each"
    printf "%-22s %7s\n" showing "cpu %"
    printf "%-22s %7s\n" "first" "$first" "after F10" "$again"
}

# --- the pace of each video mode ---

# The radio button of each mode in the dialog, and the VGA refresh it stands
# in for: the 25.175 MHz dot clock over 800 dots by 449 or 525 lines.
# mode  button y  lines a frame
MODES=(
    "160x120  54  525"
    "320x200  69  449"
    "320x240  84  525"
    "320x400  99  449"
    "640x480 114  525"
)

# One row from the frames logged between two instants: frames per second
# (the slope of their times) against the mode's refresh, and the median and
# p99 intervals against its period; "yes" when the rate is within 0.5 % and
# p99 within 1 ms.
mode_report() { # mode lines t0 t1 app_ticks
    awk -v name="$1" -v lines="$2" -v t0="$3" -v t1="$4" -v app="$5" -v tick="$TICK" '
        $1 >= t0 && $1 <= t1 { t[n++] = $1 }
        END {
            if (n < 2) { printf "%-8s %s\n", name, "too few frames"; exit }
            hz = 25175000 / (800 * lines); period = 1000 / hz
            for (i = 1; i < n; i++) d[i] = (t[i] - t[i - 1]) / 1e6
            m = n - 1
            for (i = 2; i <= m; i++) { v = d[i]; for (j = i - 1; j >= 1 && d[j] > v; j--) d[j + 1] = d[j]; d[j + 1] = v }
            p50 = d[int(0.50 * m + 0.999999)]; p99 = d[int(0.99 * m + 0.999999)]
            # the slope of a line through every frame time, which one frame
            # logged late at either end of the window does not move
            for (i = 0; i < n; i++) { si += i; st += t[i] - t[0] }
            for (i = 0; i < n; i++) { sii += (i - si / n) ^ 2; sit += (i - si / n) * (t[i] - t[0] - st / n) }
            fps = 1e9 * sii / sit
            off = 100 * (fps / hz - 1); late = p99 - period
            ok = (off < 0.5 && off > -0.5 && late < 1 && late > -1) ? "yes" : "NO"
            printf "%-8s %8.3f %6d %8.3f %+7.3f %8.3f %8.3f %8.3f %+8.3f %7.2f %5s\n", name, hz, n, fps,
                   off, period, p50, p99, late, 100 * app / tick / ((t1 - t0) / 1e9), ok
        }' "$TMP/frames.txt"
}

# The first effect in each mode, through the setup dialog as a user picks it.
mode_rates() {
    local rows=() entry mode y lines w h t0 t1 a0 a1
    for entry in "${MODES[@]}"; do
        read -r mode y lines <<<"$entry"
        w=${mode%x*} h=${mode#*x}
        start_to_dialog
        click 25 "$y"
        if [ "$mode" = 160x120 ]; then
            retype 53 160
            retype 68 120
        fi
        click 160 180 # Exit
        fire_window "$w" "$h" || fail "no fire window of $w x $h after the setup"
        sleep "$WARMUP"
        t0=$(now_ns) a0=$(cpu_ticks "$APP_PID")
        sleep "$MEASURE"
        t1=$(now_ns) a1=$(cpu_ticks "$APP_PID")
        end_program
        rows+=("$(mode_report "$mode" "$lines" "$t0" "$t1" "$((a1 - a0))")")
    done
    echo
    echo "Each video mode's pace against its VGA refresh (FX1, $MEASURE s after $WARMUP s of warm-up)"
    printf "%-8s %8s %6s %8s %7s %8s %8s %8s %8s %7s %5s\n" mode "VGA Hz" frames fps "off %" \
        "period" "p50 ms" "p99 ms" "p99-per" "cpu %" within
    printf "%s\n" "${rows[@]}"
}

# --- wake-ups and CPU, thread by thread ---

# "tid context-switches run-ns name" for each thread of a process.
threads_now() { # pid
    local t
    for t in /proc/"$1"/task/*; do
        awk -v tid="${t##*/}" '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ { n += $2 }
            END { printf "%s %d ", tid, n }' "$t/status" 2>/dev/null &&
            printf "%s %s\n" "$(awk '{ print $1 }' "$t/schedstat" 2>/dev/null)" "$(cat "$t/comm" 2>/dev/null)"
    done
}

# One row of $TMP/wake.txt over WAKE_SECONDS: program round state, the CPU
# share of one core, wake-ups a second of the process and of its main thread,
# the input thread (Kindrel's own, named kindrel-input, or else the first one
# the library starts) and the rest (the library timer when it runs, the
# display watcher, a parked library thread), the CPU of the same three, and the window's
# ends, which become frames a second once the program has ended and its
# frame log is whole.
wake_row() { # program round state
    local secs=${WAKE_SECONDS:-5} t0 t1
    threads_now "$APP_PID" >"$TMP/threads0.txt"
    t0=$(now_ns)
    sleep "$secs"
    threads_now "$APP_PID" >"$TMP/threads1.txt"
    t1=$(now_ns)
    awk -v prog="$1" -v round="$2" -v state="$3" -v pid="$APP_PID" -v t0="$t0" -v t1="$t1" '
        FNR == NR { w0[$1] = $2; r0[$1] = $3; next }
        { w = $2 - w0[$1]; r = $3 - r0[$1]; if (!($1 in w0)) { w = $2; r = $3 }
          cpu += r; all += w
          if ($1 == pid) { main += w; main_cpu += r } else { others[$1] = w; others_cpu[$1] = r }
          if ($4 == "kindrel-input") named = $1 }
        END {
            secs = (t1 - t0) / 1e9; share = 100 / 1e9 / secs
            first = named; if (!first) for (t in others) if (!first || t + 0 < first + 0) first = t
            for (t in others)
                if (t == first) { input += others[t]; input_cpu += others_cpu[t] }
                else { timer += others[t]; timer_cpu += others_cpu[t] }
            printf "%s %s %s %.3f %.1f %.1f %.1f %.1f %.3f %.3f %.3f %s %s\n", prog, round, state,
                   cpu * share, all / secs, main / secs, input / secs, timer / secs,
                   main_cpu * share, input_cpu * share, timer_cpu * share, t0, t1
        }' "$TMP/threads0.txt" "$TMP/threads1.txt" >>"$TMP/wake.txt"
}

# The dialog, the file selector and every effect at both sizes, in one run.
wake_round() { # program round
    local n
    PROGRAM=$1
    start_to_dialog
    sleep 1
    wake_row "$1" "$2" "setup dialog"
    click 160 180 # Exit
    fire_window 320 200 || fail "no fire after the setup"
    for n in 1 2 3 4 5 6 7 8; do
        hold "F$n" 0.3
        sleep "$WARMUP"
        wake_row "$1" "$2" "320x200 FX$n"
    done
    hold F9 0.3
    sleep 1.5
    wake_row "$1" "$2" "file selector"
    hold Escape 0.3
    fire_window 320 200 || fail "no fire after the file selector"
    hold F10 0.3
    wait_dialog
    click 25 114 # the "640x480" radio button
    retype 53 640
    retype 68 480
    click 160 180 # Exit
    fire_window 640 480 || fail "no fire window of 640 x 480 after the setup"
    for n in 1 2 3 4 5 6 7 8; do
        hold "F$n" 0.3
        sleep "$WARMUP"
        wake_row "$1" "$2" "640x480 FX$n"
    done
    end_program
    PROGRAM=
    awk -v prog="$1" -v round="$2" -v frames="$TMP/frames.txt" '
        BEGIN { while ((getline line < frames) > 0) t[n++] = line + 0 }
        $1 == prog && $2 == round && NF == 14 {
            k = 0; for (i = 0; i < n; i++) if (t[i] >= $13 && t[i] <= $14) k++
            $13 = sprintf("%.3f", k / (($14 - $13) / 1e9)); NF = 13 }
        { print }' "$TMP/wake.txt" >"$TMP/wake.new" && mv "$TMP/wake.new" "$TMP/wake.txt"
}

# The table: for each state the range over the rounds of each figure.
wake_table() { # program name
    awk -v prog="$1" '
        function range(a, b, f) { return sprintf(f, a) (sprintf(f, a) == sprintf(f, b) ? "" : "–" sprintf(f, b)) }
        function keep(k, v) { if (!(k in lo) || v < lo[k]) lo[k] = v; if (!(k in hi) || v > hi[k]) hi[k] = v }
        $1 == prog { state = $3 " " $4
            if (!(state in seen)) { seen[state] = 1; order[++n] = state }
            keep(state " cpu", $5); keep(state " all", $6); keep(state " main", $7)
            keep(state " input", $8); keep(state " timer", $9)
            keep(state " cmain", $10); keep(state " cinput", $11); keep(state " ctimer", $12)
            if ($13 > 0) keep(state " frame", $6 / $13) }
        END {
            print "| state | CPU, % of a core | CPU: main / input / timer and others | wake-ups a second | a frame | wake-ups: main / input / timer and others |"
            print "|---|---|---|---|---|---|"
            for (i = 1; i <= n; i++) {
                s = order[i]
                printf "| %s | %s | %s / %s / %s | %s | %s | %s / %s / %s |\n", s,
                       range(lo[s " cpu"], hi[s " cpu"], "%.2f"), range(lo[s " cmain"], hi[s " cmain"], "%.2f"),
                       range(lo[s " cinput"], hi[s " cinput"], "%.2f"), range(lo[s " ctimer"], hi[s " ctimer"], "%.2f"),
                       range(lo[s " all"], hi[s " all"], "%.0f"),
                       (s " frame") in lo ? range(lo[s " frame"], hi[s " frame"], "%.2f") : "",
                       range(lo[s " main"], hi[s " main"], "%.0f"), range(lo[s " input"], hi[s " input"], "%.0f"),
                       range(lo[s " timer"], hi[s " timer"], "%.0f")
            }
        }' "$TMP/wake.txt"
}

# The fire's CPU at 640x480 as a share of the other program's, round by
# round, effect by effect and over all eight together; and the same for the
# main thread alone, what is left without the library's threads.
wake_ratio() {
    awk '
        function keep(k, v) { if (!(k in lo) || v < lo[k]) lo[k] = v; if (!(k in hi) || v > hi[k]) hi[k] = v }
        function range(k,   a, b) { a = sprintf("%.0f", lo[k]); b = sprintf("%.0f", hi[k]); return a == b ? a : a "–" b }
        $3 == "640x480" { cpu[$1 " " $2 " " $4] = $5; main[$1 " " $2 " " $4] = $10
            cpu[$1 " " $2 " all"] += $5; main[$1 " " $2 " all"] += $10 }
        END {
            for (k in cpu) { split(k, p, " "); if (p[1] != "this") continue
                o = "other " p[2] " " p[3]; if (!(o in cpu) || cpu[o] <= 0) continue
                keep(p[3], 100 * cpu[k] / cpu[o]); keep(p[3] " main", 100 * main[k] / cpu[o]) }
            print "| effect | CPU at 640x480, % of the other program | its main thread alone, % of the other program |"
            print "|---|---|---|"
            for (n = 1; n <= 9; n++) { e = n < 9 ? "FX" n : "all"
                if (e in lo) printf "| %s | %s | %s |\n", n < 9 ? e : "all eight", range(e), range(e " main") }
        }' "$TMP/wake.txt"
}

# --- two programs at once ---

# The run time of all of a process's threads so far, in ns.
process_ns() { # pid
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}

# Takes a program started by start_to_dialog to the fire at 640x480.
to_640x480() {
    click 25 114 # the "640x480" radio button
    retype 53 640
    retype 68 480
    click 160 180 # Exit
    fire_window 640 480 || fail "no fire window of 640 x 480 after the setup"
}

side_by_side() {
    local rounds=${ROUNDS:-5} secs=${SIDE_SECONDS:-10} other_bin other_pid other_w this_pid this_w
    local round n a0 a1 b0 b1 t0 t1
    other_bin="$BIN/.pace-other-$$"
    cp "$OTHER" "$other_bin" || fail "cannot copy $OTHER beside $KINDREL"
    PROGRAM=${other_bin##*/}
    start_to_dialog
    to_640x480
    other_pid=$APP_PID other_w=$W
    mv "$TMP/frames.txt" "$TMP/frames-other.txt"
    PROGRAM='' OTHER_W=$other_w
    start_to_dialog
    to_640x480
    this_pid=$APP_PID this_w=$W
    : >"$TMP/side.txt"
    for round in $(seq "$rounds"); do
        # each is on top in turn: the X server draws the one below for nothing
        if [ $((round % 2)) = 1 ]; then xdotool windowraise "$other_w"; else xdotool windowraise "$this_w"; fi
        for n in 1 2 3 4 5 6 7 8; do
            W=$other_w
            hold "F$n" 0.3
            W=$this_w
            hold "F$n" 0.3
            sleep "$WARMUP"
            a0=$(process_ns "$this_pid") b0=$(process_ns "$other_pid") t0=$(now_ns)
            sleep "$secs"
            a1=$(process_ns "$this_pid") b1=$(process_ns "$other_pid") t1=$(now_ns)
            echo "$round FX$n $((a1 - a0)) $((b1 - b0)) $((t1 - t0))" >>"$TMP/side.txt"
        done
    done
    for W in "$this_w" "$other_w"; do hold Escape 0.6; done
    for _ in $(seq 20); do
        kill -0 "$this_pid" 2>/dev/null || kill -0 "$other_pid" 2>/dev/null || break
        sleep 0.25
    done
    kill "$this_pid" "$other_pid" 2>/dev/null
    wait "$this_pid" "$other_pid" 2>/dev/null
    APP_PID='' OTHER_W=''
    rm -f "$other_bin"
    echo
    echo "Side by side at 640x480, full screen on a ${XVFB_SCREEN%x24} X screen: $KINDREL and"
    echo "$OTHER at the same time, $secs s an effect, $rounds rounds (CPU: % of a core, all threads)"
    echo
    awk '
        function sort(a, n,   i, j, v) { for (i = 2; i <= n; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v } }
        function range(a, n, f) { return sprintf(f, a[1]) (sprintf(f, a[1]) == sprintf(f, a[n]) ? "" : "–" sprintf(f, a[n])) }
        { e = $2; if (!(e in n)) order[++effects] = e
          k = ++n[e]; this[e, k] = 100 * $3 / $5; other[e, k] = 100 * $4 / $5; share[e, k] = 100 * $3 / $4
          all_this[$1] += $3; all_other[$1] += $4; rounds[$1] = 1 }
        END {
            print "| effect | this program, CPU % | the other, CPU % | this as % of the other: median | range |"
            print "|---|---|---|---|---|"
            for (i = 1; i <= effects; i++) {
                e = order[i]; m = n[e]
                for (k = 1; k <= m; k++) { a[k] = this[e, k]; b[k] = other[e, k]; c[k] = share[e, k] }
                sort(a, m); sort(b, m); sort(c, m)
                printf "| %s | %s | %s | %.0f | %s |\n", e, range(a, m, "%.2f"), range(b, m, "%.2f"),
                       (m % 2 ? c[(m + 1) / 2] : (c[m / 2] + c[m / 2 + 1]) / 2), range(c, m, "%.0f")
            }
            m = 0; for (r in rounds) c[++m] = 100 * all_this[r] / all_other[r]
            sort(c, m)
            printf "| all eight | | | %.0f | %s |\n", (m % 2 ? c[(m + 1) / 2] : (c[m / 2] + c[m / 2 + 1]) / 2), range(c, m, "%.0f")
        }' "$TMP/side.txt"
    if [ -x "$WATCH_DIR/wake_cost" ]; then
        echo
        echo "What a frame's two wake-ups cost any program on this machine (wake_cost, three runs):"
        for _ in 1 2 3; do "$WATCH_DIR/wake_cost"; done
    fi
    echo
    echo "Each measurement: round effect this-ns other-ns wall-ns"
    cat "$TMP/side.txt"
}

wakeups() {
    local round rounds=${ROUNDS:-3} other_bin
    : >"$TMP/wake.txt"
    if [ -n "$OTHER" ]; then
        # The other program runs from the same folder, beside the same data files.
        other_bin="$BIN/.pace-other-$$"
        cp "$OTHER" "$other_bin" || fail "cannot copy $OTHER beside $KINDREL"
    fi
    for round in $(seq "$rounds"); do
        wake_round kindrel "$round"
        sed -i "s/^kindrel $round /this $round /" "$TMP/wake.txt"
        if [ -n "$OTHER" ]; then
            wake_round "${other_bin##*/}" "$round"
            sed -i "s/^${other_bin##*/} $round /other $round /" "$TMP/wake.txt"
        fi
    done
    [ -n "$OTHER" ] && rm -f "$other_bin"
    echo
    echo "Wake-ups and CPU on a ${XVFB_SCREEN%x24} X screen, ${WAKE_SECONDS:-5} s each, the range of $rounds rounds"
    echo "(wake-ups: voluntary and involuntary context switches; a frame: of the whole process)"
    echo
    echo "$KINDREL:"
    wake_table this
    if [ -n "$OTHER" ]; then
        echo
        echo "$OTHER:"
        wake_table other
        echo
        wake_ratio
    fi
    echo
    echo "Each measurement: program round state cpu% wake-ups/s main input timer, cpu% main input timer, fps"
    cat "$TMP/wake.txt"
}

echo "Kindrel pace on $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "(cpu %: share of one core, the process's threads together; X cpu %: the Xvfb server's;"
echo " X p1, X p99: the intervals between frames as they reach the X server)"
if [ "${SIZES[0]}" = wakeups ] || [ "${SIZES[0]}" = side ]; then
    XVFB_SCREEN=${WAKE_SCREEN:-1920x1080}x24
    start_xvfb
    if [ "${SIZES[0]}" = side ]; then side_by_side; else wakeups; fi
    exit 0
fi
first=1
for screen in "${SCREEN_SIZES[@]}"; do
    XVFB_SCREEN=${screen}x24
    start_xvfb
    for round in $(seq "${ROUNDS:-1}"); do
        for s in "${SIZES[@]}"; do
            case $s in
            dialog) [ -n "$first" ] && [ "$round" = 1 ] && dialog_idle ;;
            modes) [ -n "$first" ] && [ "$round" = 1 ] && mode_rates ;;
            *) run_size "$s" ;;
            esac
        done
    done
    ls "$TMP"/rows-"$XVFB_SCREEN"-*.txt >/dev/null 2>&1 && pace_table "$XVFB_SCREEN"
    kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
    first=
done
