"""The end-to-end harness's own pieces that need no X server: the listing of
the program's tables as it is parsed, the display range as it is read, and
the temporary folders a test leaves, green, skipped and failed, and its
tmux server's socket. Usage, from the checkout: python3 -m tests.test_harness"""

import os
import subprocess
import sys
import tempfile
import unittest

from tests.e2e.kindrel_e2e import listing
from tests.e2e.kindrel_e2e import servers

SAMPLE = """effect 1 straight rise
palette 1 18 pal1.pal Fury
palette 2 19 pal2.pal Toxic
datafile kindrel.pcx
datafile pal1.pal
row 0 0 0 0 0 zov_clear_proc -
row 1 140 170 40 20 zov_button_proc E&xit
row 2 160 1 320 10 zov_ctext_proc - Kindrel Setup -
row 3 240 50 50 8 d_edit_proc 320
row 4 20 50 100 8 zov_radio_proc Fish && Chips
const SETUP_EXIT 1
const SETUP_WIDTH_EDIT 3
"""


class Failed(Exception):
    pass


class ListingTest(unittest.TestCase):
    def setUp(self):
        # a malformed listing ends a test through fail(); here it raises
        self.exit = listing.fail
        listing.fail = lambda message: (_ for _ in ()).throw(Failed(message))

    def tearDown(self):
        listing.fail = self.exit

    def test_records_in_table_order(self):
        t = listing.parse(SAMPLE.splitlines())
        self.assertEqual(t.effects, [(1, "straight rise")])
        self.assertEqual(t.palette(2), (2, 19, "pal2.pal", "Toxic"))
        self.assertEqual(t.datafiles, ["kindrel.pcx", "pal1.pal"])
        self.assertEqual([r.index for r in t.rows], [0, 1, 2, 3, 4])
        # "-" alone is a row without text; a text may start with it
        self.assertIsNone(t.rows[0].text)
        self.assertEqual(t.row("- Kindrel Setup -").index, 2)

    def test_rows_by_name_or_text_and_where_a_click_lands(self):
        t = listing.parse(SAMPLE.splitlines())
        self.assertEqual(t.row("SETUP_EXIT").shown(), "Exit")
        self.assertEqual(t.row("Fish && Chips").shown(), "Fish & Chips")
        self.assertEqual(t.cell("SETUP_EXIT"), (160, 180))
        self.assertEqual(t.cell("SETUP_WIDTH_EDIT"), (285, 54))  # after the text
        self.assertEqual(t.row("Fish && Chips").mark(), (24, 54))

    def test_a_listing_out_of_shape_names_its_line(self):
        for line in ["row 1 140 170 40 20 zov_button_proc E&xit",  # index 1 first
                     "row 0 0 0 zov_clear_proc -",                 # fields missing
                     "palette one 18 pal1.pal Fury",
                     "const SETUP_EXIT",
                     "datafile two words",
                     "table 1 something new"]:
            with self.subTest(line=line):
                with self.assertRaises(Failed) as caught:
                    listing.parse([line])
                self.assertIn(repr(line), str(caught.exception))

    def test_the_data_files_read_when_first_used_as_a_list(self):
        parsed = listing.parse(SAMPLE.splitlines())
        read = listing.tables
        listing.tables = lambda: parsed
        try:
            self.assertEqual(listing.DATA_FILES + ["kindrel"],
                             ["kindrel.pcx", "pal1.pal", "kindrel"])
            self.assertEqual(["x"] + listing.DATA_FILES, ["x", "kindrel.pcx", "pal1.pal"])
            self.assertIn("pal1.pal", listing.DATA_FILES)
            self.assertEqual(len(listing.DATA_FILES), 2)
        finally:
            listing.tables = read

    def test_an_unknown_row_or_name_fails(self):
        t = listing.parse(SAMPLE.splitlines())
        with self.assertRaises(Failed):
            t.const("SETUP_NOWHERE")
        with self.assertRaises(Failed):
            t.row("Nowhere")


class DisplayRangeTest(unittest.TestCase):
    def test_ranges(self):
        self.assertEqual(servers.display_range("200-299"), range(200, 300))
        self.assertEqual(servers.display_range(" 7 "), range(7, 8))
        self.assertEqual(servers.display_range("0-0"), range(0, 1))

    def test_a_range_that_is_not_one_ends_the_test(self):
        for text in ("", "a-b", "299-200", "-5", "1-70000", "200-"):
            with self.subTest(text=text):
                r = subprocess.run(
                    [sys.executable, "-c", "from tests.e2e.kindrel_e2e import servers;"
                     "servers.display_range(%r)" % text], capture_output=True, text=True)
                self.assertEqual(r.returncode, 1)
                self.assertIn("KINDREL_E2E_DISPLAYS", r.stderr)


# A test that makes a folder and ends as it is told to.
ENDING = """
import sys
from tests.e2e.kindrel_e2e import fail, temporary_folder, discard
folder = temporary_folder()
print(folder)
sys.stdout.flush()
how = sys.argv[1]
if how == "discard":
    discard(folder)
elif how == "fail":
    fail("as told")
elif how == "raise":
    raise RuntimeError("as told")
elif how == "fail-then-finally":
    try:
        fail("as told")
    finally:
        discard(folder)
elif how == "raise-then-finally":
    try:
        raise RuntimeError("as told")
    finally:
        discard(folder)
sys.exit({"skip": 77}.get(how, 0))
"""


class FoldersTest(unittest.TestCase):
    def test_green_and_skipped_leave_nothing_failed_keep_and_name(self):
        cases = [
            # how the test ends  status  folder kept
            ("green",              0,     False),
            ("skip",               77,    False),
            ("discard",            0,     False),
            ("fail",               1,     True),
            ("raise",              1,     True),
            ("fail-then-finally",  1,     True),
            ("raise-then-finally", 1,     True),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for how, status, kept in cases:
                with self.subTest(how=how):
                    r = subprocess.run([sys.executable, "-c", ENDING, how], capture_output=True,
                                       text=True, env=dict(os.environ, TMPDIR=tmp))
                    folder = r.stdout.split("\n")[0]
                    self.assertEqual(r.returncode, status, r.stderr)
                    self.assertTrue(folder.startswith(os.path.join(tmp, "kindrel-e2e-")))
                    self.assertEqual(os.path.isdir(folder), kept)
                    self.assertEqual("kept: " + folder in r.stderr, kept, r.stderr)


    def test_the_tmux_server_goes_with_its_socket(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = subprocess.run(
                [sys.executable, "-c", "from tests.e2e.kindrel_e2e import tmux;"
                 "tmux('new-session', '-d', 'sleep 60'); print(tmux('list-sessions'))"],
                capture_output=True, text=True, env=dict(os.environ, TMUX_TMPDIR=tmp))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("1 windows", r.stdout)  # the server was there
            self.assertEqual([name for _, _, names in os.walk(tmp) for name in names], [])


if __name__ == "__main__":
    unittest.main()
