#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An Xvfb server of one's own: the server picks a free display itself and says which, so that
test runs started at the same moment never share one. And the programs a test starts, killed at
its end if they still run, so that a failed test leaves nothing behind."""
import os
import subprocess


def start_own_xvfb(size="1024x768"):
    """Starts Xvfb on a free display with a screen of `size` pixels; returns the server process
    and the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as answer:
        number = answer.readline().strip()  # written once the server takes connections
    if not number:
        server.kill()
        raise RuntimeError("no Xvfb display could be started")
    return server, f":{number}"


class Children:
    """Starts programs and, at kill_leftovers(), kills those that have not ended."""

    def __init__(self):
        self.started = []

    def start(self, args, **options):
        child = subprocess.Popen(args, **options)
        self.started.append(child)
        return child

    def kill_leftovers(self):
        for child in self.started:
            if child.poll() is None:
                child.kill()
                child.wait()
