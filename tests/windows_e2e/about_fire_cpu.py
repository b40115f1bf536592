#!/usr/bin/python3
"""How much of a core the About window's flames cost under wine: the About window shown over
dialog_host.exe's main window for a while, the process's CPU time (user and system, from /proc)
over the wall time. A measurement, not a test: run it by hand, on the run's desktop or its own:

    QUORVEL_BUILD_DIR=build-windows python3 tests/windows_e2e/about_fire_cpu.py [SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_harness as wh  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(desktop, seconds):
    host = desktop.start(desktop.built("tests/windows_e2e/dialog_host.exe"), "about", "255")
    try:
        about = host.wait_window("^About Quorvel$")
        desktop.activate(about)
        time.sleep(2)  # past the start-up's own work
        start_cpu, start_wall = cpu_seconds(host.pid), time.monotonic()
        time.sleep(seconds)
        used = cpu_seconds(host.pid) - start_cpu
        wall = time.monotonic() - start_wall
    finally:
        desktop.end_started()
    return used, wall


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
    wh.skip_without_tools()
    state = wh.read_state()
    own = state is None
    if own:
        state = wh.bring_up()
    try:
        used, wall = measure(wh.Desktop(state), seconds)
    finally:
        if own:
            wh.bring_down()
    print("About window with its flames: %.2f s of CPU in %.1f s, %.2f %% of a core"
          % (used, wall, 100.0 * used / wall))


if __name__ == "__main__":
    main()
