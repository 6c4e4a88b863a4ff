#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Asks an X window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
import os
import sys

from Xlib import X, display, protocol


def close_window(window_id, env=None):
    disp = display.Display((env or os.environ)["DISPLAY"])
    window = disp.create_resource_object("window", window_id)
    protocols = disp.intern_atom("WM_PROTOCOLS")
    delete = disp.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    # A round trip before hanging up: an X server that finds the connection closed before it
    # has read the request drops the request, and a busy server often reads late.
    disp.sync()
    disp.close()


if __name__ == "__main__":
    close_window(int(sys.argv[1]))
