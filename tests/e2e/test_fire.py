"""The running fire as a user meets it: the usage screen in a real terminal,
the title, the fire in the window in the palette's colours, the effect and
palette keys, Esc, and the message for a broken data file."""

import os
import subprocess
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, check, hold, leave_title_and_setup, palette_colours,
                         program_folder, tables, tmux)


def usage_screen(kindrel, x):
    folder = program_folder(kindrel)
    script = ("stty -a > before.txt; DISPLAY=%s ./kindrel 2>stderr.txt; echo $? > status.txt; "
              "stty -a > after.txt; read -t 1 leak; echo \"[$leak]\" > leak.txt" % x.display)
    tmux("new-session", "-d", "-x", "100", "-y", "30", "-s", "usage", "-c", folder, script)
    try:
        time.sleep(1.0)
        pane = tmux("capture-pane", "-p", "-t", "usage")
        for text in ["Kindrel 1.1", "MIT", "Usage:",
                     "  F1 - F8 --- These keys select which fire effect to use",
                     "  F9      --- This takes a screen shot",
                     "  F10     --- This lets you adjust the screen properties",
                     "  F11     --- This puts a sprite on the screen ( from splash.pcx )",
                     "  F12     --- This puts particles on the screen",
                     "  1-4     --- This selects which palette to use",
                     "  ESC     --- This quits the program",
                     "Press a key to start Kindrel!"]:
            check(text in pane, "usage screen shows %r" % text)
        lines = pane.splitlines()
        check(lines[0].startswith("Kindrel 1.1"), "the usage screen starts at the top")
        # a function key sends several bytes: none may be echoed or leak into the shell
        tmux("send-keys", "-t", "usage", "F5")
        end = time.time() + 10
        window = ""
        while time.time() < end and not window:
            window = subprocess.run(["xdotool", "search", "--name", "^Kindrel$"], env=x.env,
                                    capture_output=True, text=True).stdout.strip()
            time.sleep(0.1)
        check(window != "", "a key on the console starts the graphics")
        pane_after = tmux("capture-pane", "-p", "-t", "usage")
        check("~" not in pane_after and "[15" not in pane_after, "the key is not echoed")
        window = window.split()[-1]
        leave_title_and_setup_window(x, window)
        hold(x, window, "Escape", 0.3)
        end = time.time() + 5
        while time.time() < end and not os.path.exists(os.path.join(folder, "leak.txt")):
            time.sleep(0.1)
        status = open(os.path.join(folder, "status.txt")).read().strip()
        check(status == "0", "Esc ends the program with status 0 (got %s)" % status)
        before = open(os.path.join(folder, "before.txt")).read()
        after = open(os.path.join(folder, "after.txt")).read()
        check(before == after, "the terminal settings are as they were")
        leak = open(os.path.join(folder, "leak.txt")).read().strip()
        check(leak == "[]", "nothing of the key leaks into the shell (got %r)" % leak)
    finally:
        tmux("kill-server")


def leave_title_and_setup_window(x, window):
    time.sleep(3.2)
    hold(x, window, "x", 0.3)
    time.sleep(0.5)


def roughness(img, width, height):
    """Mean difference between horizontal neighbours in the lower half: high
    for the effects that never mix columns, low for the blends."""
    total = n = 0
    for y in range(height // 2, height - 2):
        for x0 in range(0, width - 2):
            a, b = img[x0, y], img[x0 + 1, y]
            total += sum(abs(p - q) for p, q in zip(a, b))
            n += 1
    return total / n


def one_heat_set(palettes, shown):
    """The heat values that give, through each palette, exactly the colours
    shown under it, or None when no one set of them does: the fire is the
    same under every key, only its colours change."""
    heats = set(range(256))
    for colours, seen in zip(palettes, shown):
        heats &= {v for v in range(256) if colours[v] in seen}
    if any({colours[v] for v in heats} != seen for colours, seen in zip(palettes, shown)):
        return None
    return heats


def colours_shown(app, looks=3):
    """The colours of the fire's drawn cells over a few looks."""
    seen = set()
    for _ in range(looks):
        seen |= app.shot().colours(0, 0, 319, 199)
        time.sleep(0.1)
    return seen


def fire(kindrel, x):
    folder = program_folder(kindrel)
    app = Kindrel(x, folder)
    try:
        app.find_window()
        time.sleep(1.0)
        title = app.shot()
        check(len(title.colours()) > 8, "the title picture is shown")
        leave_title_and_setup(app, 2.2)
        time.sleep(1.0)
        check(app.size() == (320, 200), "the fire runs in a 320x200 window")
        img = app.shot()
        if os.environ.get("KINDREL_SHOTS"):
            img.save_ppm(os.path.join(os.environ["KINDREL_SHOTS"], "fire.ppm"))
        palettes = [palette_colours(os.path.join(folder, p.datafile)) for p in tables().palettes]
        shown = img.colours(0, 0, 319, 199)
        check(shown <= set(palettes[0]), "every shown cell is a colour of the first palette")
        check(len(shown) > 40, "the fire shows many heat levels (%d colours)" % len(shown))
        check(img.colours(319, 0, 320, 200) == {(0, 0, 0)}
              and img.colours(0, 199, 320, 200) == {(0, 0, 0)},
              "the rightmost column and the bottom row are never drawn")
        keys = [p.key for p in tables().palettes]
        shown = {}
        for n in keys[1:] + keys[:1]:
            app.hold(str(n))
            time.sleep(0.3)
            shown[n] = colours_shown(app)
        heats = one_heat_set(palettes, [shown[n] for n in keys])
        check(heats and len(heats) > 40,
              "keys %s show the same fire in their palettes: one set of heat values (%s of them) "
              "gives, through each palette, exactly the colours shown under its key" %
              (", ".join(map(str, keys)), len(heats or ())))
        rough = {}
        for f in ("F1", "F8", "F7", "F4"):
            app.hold(f)
            time.sleep(1.5)
            rough[f] = roughness(app.shot(), 319, 199)
        check(rough["F8"] * 2 < rough["F1"] and rough["F4"] * 2 < rough["F7"],
              "the blends are smooth and the straight fires streaky (%s)" %
              ", ".join("%s %.1f" % kv for kv in rough.items()))
        status = app.quit()
        check(status == 0, "Esc ends the program with status 0 (got %s)" % status)
    finally:
        app.kill()


BROKEN = [
    ("pal3.pal", None, "missing"),
    ("pal2.pal", bytes(767), "short palette"),
    ("pal4.pal", bytes([64]) * 768, "value above 63"),
    ("splash.pcx", b"not a picture at all", "garbage sprite"),
    ("kindrel.pcx", None, "missing title"),
    ("palette.pcx", b"", "empty backdrop"),
]


def broken_files(kindrel, x):
    for name, content, what in BROKEN:
        folder = program_folder(kindrel)
        path = os.path.join(folder, name)
        os.remove(path)
        if content is not None:
            open(path, "wb").write(content)
        app = Kindrel(x, folder)
        status = app.wait(5)
        app.kill()
        err = app.stderr()
        check(status == 1, "%s: exit status 1 (got %s)" % (what, status))
        check(err.startswith("kindrel: cannot use '%s': " % name) and err.count("\n") == 1,
              "%s: one line naming the file (%r)" % (what, err.strip()))


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        broken_files(kindrel, x)
        usage_screen(kindrel, x)
        fire(kindrel, x)


if __name__ == "__main__":
    main()
