"""The System V shared memory through which the program hands its frames to
the X server: the segments of this IPC namespace, and a script started again
in a namespace of its own, so that segments left behind by other programs on
the machine (a full table sends every frame through the X socket) neither
change what it sees nor are seen by it."""

import os
import subprocess
import sys

OWN_NAMESPACE = "KINDREL_E2E_OWN_IPC"


def segments():
    """[(shmid, mode, attached, creator pid)] of every segment of this IPC
    namespace."""
    with open("/proc/sysvipc/shm") as f:
        rows = [line.split() for line in f.readlines()[1:]]
    return [(int(r[1]), int(r[2], 8), int(r[6]), int(r[4])) for r in rows]


def shares_image(pid):
    """Whether pid made a segment that the X server has attached as well."""
    return any(cpid == pid and attached >= 2 for _, _, attached, cpid in segments())


def in_own_namespace():
    """Runs this script again under `unshare --ipc` and ends with its status,
    unless it runs so already; False, and nothing done, where no IPC
    namespace with shared memory can be made here."""
    if os.environ.get(OWN_NAMESPACE) == "1":
        return True
    probe = subprocess.run(["unshare", "--ipc", "test", "-e", "/proc/sysvipc/shm"],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        return False
    env = dict(os.environ, **{OWN_NAMESPACE: "1"})
    command = [sys.executable] + sys.orig_argv[1:]  # as started, with its -m
    sys.exit(subprocess.run(["unshare", "--ipc"] + command, env=env).returncode)
