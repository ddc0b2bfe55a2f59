"""The build a test runs: where its helper tools are (font_glyphs,
picture_fit, list_tables, ...), found from the program the test was given,
and running them."""

import glob
import os
import subprocess

from .checks import fail

CHECKOUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         os.pardir, os.pardir, os.pardir))

# Where the build's test tools are: the tests folder of the build of each
# program the harness was given, the last given first; then KINDREL_TOOLS,
# which ctest sets; then this checkout's build folders (build/, then
# build-*/), for a test of an installed program.
_tool_dirs = []


def use_program(kindrel):
    """Notes the build that kindrel belongs to, whose tools the harness asks."""
    tests = os.path.join(os.path.dirname(os.path.abspath(kindrel)), os.pardir, "tests")
    folder = os.path.normpath(tests)
    if folder not in _tool_dirs:
        _tool_dirs.insert(0, folder)


def build_folders():
    """The build folders to ask, in order: those of the tool folders above."""
    dirs = _tool_dirs + [os.environ.get("KINDREL_TOOLS", "")] + \
        sorted(glob.glob(os.path.join(CHECKOUT, "build*", "tests")))
    return [d for d in dirs if d]


def tool_path(name):
    """The build's test tool of that name."""
    dirs = build_folders()
    for folder in dirs:
        path = os.path.join(folder, name)
        if os.access(path, os.X_OK):
            return path
    fail("no %s tool of the build in %s (set KINDREL_TOOLS)" % (name, " ".join(dirs)))


def run_tool(name, *args):
    """What a test tool of the build prints."""
    return subprocess.run([tool_path(name)] + [str(a) for a in args], capture_output=True,
                          text=True, check=True, timeout=30).stdout


def sanitized(kindrel):
    """Whether kindrel is a build with the sanitizers (-DKINDREL_SANITIZE=ON)."""
    with open(kindrel, "rb") as f:
        return b"__asan_init" in f.read()
