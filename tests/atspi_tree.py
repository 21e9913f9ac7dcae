#!/usr/bin/python3
"""Prints what assistive technology learns of a running program over AT-SPI:
one JSON object a line for each object of its windows (role, name, whether it
is reported showing, where it is on the screen, and the window it is in).
    atspi_tree.py <process id>"""
import json
import sys
import time

import pyatspi


def find_application(pid, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    sys.exit("atspi_tree: no application with process id %d on the accessibility bus" % pid)


def extents(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        return None


def walk(node, window, out):
    for child in node:
        if child is None:
            continue
        states = child.getState()
        out.append({
            "window": window,
            "role": child.getRoleName(),
            "name": child.name,
            "showing": states.contains(pyatspi.STATE_SHOWING),
            "extents": extents(child),
        })
        walk(child, window, out)


def main():
    app = find_application(int(sys.argv[1]))
    out = []
    for window in app:
        if window is None:
            continue
        out.append({"window": window.name, "role": window.getRoleName(), "name": window.name,
                    "showing": window.getState().contains(pyatspi.STATE_SHOWING), "extents": extents(window)})
        walk(window, window.name, out)
    for line in out:
        print(json.dumps(line))


if __name__ == "__main__":
    main()
