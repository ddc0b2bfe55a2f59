"""The program's tables as build/list_tables prints them, in the form the
end-to-end tests and tools/montage read: each record's fields, the records in
table order, the dialog's rows one after another up to the end row, and the
palettes' rows and files there. Usage: test_list_tables.py LIST_TABLES"""

import re
import subprocess
import sys

FORMS = [  # kind, the fields after it, the last free text
    ("effect", re.compile(r"(\d+) (.+)")),
    ("palette", re.compile(r"(\d+) (\d+) (\S+) (.+)")),
    ("datafile", re.compile(r"(\S+)")),
    ("row", re.compile(r"(\d+) (-?\d+) (-?\d+) (\d+) (\d+) ([a-z_]+) (.+)")),
    ("const", re.compile(r"([A-Z_]+) (-?\d+)")),
]


def main():
    out = subprocess.run([sys.argv[1]], capture_output=True, text=True, check=True).stdout
    records = {kind: [] for kind, _ in FORMS}
    order = [kind for kind, _ in FORMS]
    last = 0
    failures = []
    for line in out.splitlines():
        kind, _, fields = line.partition(" ")
        form = dict(FORMS).get(kind)
        match = form and form.fullmatch(fields)
        if not match:
            failures.append("not a record: %r" % line)
            continue
        if order.index(kind) < last:
            failures.append("out of table order: %r" % line)
        last = order.index(kind)
        records[kind].append(match.groups())

    consts = {name: int(value) for name, value in records["const"]}
    rows = records["row"]
    if [int(r[0]) for r in rows] != list(range(len(rows))) or len(rows) != consts.get("SETUP_END"):
        failures.append("the rows are not 0 to SETUP_END - 1: %d rows, SETUP_END %s" %
                        (len(rows), consts.get("SETUP_END")))
    files = [f for (f,) in records["datafile"]]
    for key, row, file, name in records["palette"]:
        shown = rows[int(row)] if int(row) < len(rows) else None
        if not shown or shown[5] != "zov_radio_proc" or shown[6] != name:
            failures.append("palette %s: row %s is %r, not its radio button" % (key, row, shown))
        if file not in files:
            failures.append("palette %s: %s is not among the data files" % (key, file))
    if not records["effect"] or not records["palette"]:
        failures.append("no effects or no palettes listed")

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("ok: %d records in the listing's form and order" % len(out.splitlines()))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
