#!/usr/bin/python3
"""How much of a core the About window's flames cost under wine: the About window shown over
dialog_host.exe's main window for a while, CPU time (user and system, from /proc) over the wall
time. The figure is the program's own process (all its threads); the wineserver of the prefix and
the X server work for it too, and are shown beside it (they also serve the rest of the desktop).
A measurement, not a test: run it by hand, on the run's desktop or its own:

    QUORVEL_BUILD_DIR=build-windows python3 tests/windows_e2e/about_fire_cpu.py [SECONDS [RUNS]]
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


def wineserver_pid(prefix):
    """The prefix's wineserver: it works in a folder named by the prefix's device and inode."""
    info = os.stat(prefix)
    folder = "server-%x-%x" % (info.st_dev, info.st_ino)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.basename(os.readlink("/proc/%s/cwd" % entry)) == folder:
                return int(entry)
        except OSError:
            continue
    return None


def measure(desktop, seconds):
    """CPU seconds of (the program, wineserver, Xvfb) and the wall time, while shown."""
    host = desktop.start(desktop.built("tests/windows_e2e/dialog_host.exe"), "about", "255")
    try:
        about = host.wait_window("^About Quorvel$")
        desktop.activate(about)
        time.sleep(2)  # past the start-up's own work
        pids = [host.pid, wineserver_pid(desktop.prefix), desktop.state["pids"]["Xvfb"]]
        start_cpu = [cpu_seconds(pid) if pid else 0.0 for pid in pids]
        start_wall = time.monotonic()
        time.sleep(seconds)
        used = [(cpu_seconds(pid) if pid else 0.0) - before
                for pid, before in zip(pids, start_cpu)]
        wall = time.monotonic() - start_wall
    finally:
        desktop.end_started()
    return used, wall


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    wh.skip_without_tools()
    state = wh.read_state()
    own = state is None
    if own:
        state = wh.bring_up()
    shares = []
    try:
        desktop = wh.Desktop(state)
        for _ in range(runs):
            used, wall = measure(desktop, seconds)
            share = [100.0 * cpu / wall for cpu in used]
            shares.append(share)
            print("About window with its flames: %.2f s of CPU in %.1f s, %.2f %% of a core"
                  " (wineserver %.2f %%, Xvfb %.2f %%)" % (used[0], wall, *share))
    finally:
        if own:
            wh.bring_down()
    if runs > 1:
        program = [share[0] for share in shares]
        server = [share[1] for share in shares]
        x = [share[2] for share in shares]
        print("%d runs of %.0f s: the program %.2f-%.2f %% of a core (wineserver %.2f-%.2f %%,"
              " Xvfb %.2f-%.2f %%)" % (runs, seconds, min(program), max(program), min(server),
                                       max(server), min(x), max(x)))


if __name__ == "__main__":
    main()
