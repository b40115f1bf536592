#!/usr/bin/env bash
# Runs a command (the Windows tests) with a wineserver kept running for the prefix, then stops
# it. Without one, every wine process that starts after the last one ended starts the server and
# wine's own services again, about 2.5 s a test; with one, a test's start costs a few ms.
#   with-wineserver.sh PREFIX COMMAND...
set -euo pipefail
prefix=$1
shift
mkdir -p "$prefix"
export WINEPREFIX
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
wineserver -p </dev/null >/dev/null 2>&1
# wine's own long-lived processes (services, the desktop) start here, with nothing of the
# command's output: a test whose output pipe they held would wait for them until its timeout.
wineboot -u </dev/null >/dev/null 2>&1 || true
status=0
"$@" || status=$?
wineserver -k </dev/null >/dev/null 2>&1 || true
exit "$status"
