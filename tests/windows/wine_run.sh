#!/usr/bin/env bash
# Runs a Windows program under wine, in a private wine prefix and temporary
# directory kept under <home>, headless and quiet:
#
#   wine_run.sh <home> <program.exe> [argument...]
#
# The prefix is made on first use (once, even when tests start in
# parallel). A wine server for it is started with its standard streams
# closed, so that no server started on a test's behalf holds the test's
# output pipe open; it stays for 60 seconds after its last client ends
# ("wineserver -k" with the same WINEPREFIX stops it at once).
set -euo pipefail
home=$(mkdir -p "$1" && cd "$1" && pwd)
shift
mkdir -p "$home/tmp"
export WINEPREFIX=$home/prefix TMPDIR=$home/tmp WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    (
        flock 9
        if [[ ! -f $WINEPREFIX/system.reg ]]; then
            wineboot -i 9>&- && wineserver -w 9>&-
        fi
    ) 9> "$home/prefix.lock" < /dev/null > /dev/null 2>&1
fi
# A server started here also gets its session's service processes started
# by a program of its own: they would otherwise inherit the standard
# streams of the first program run, and a test's output pipe held open by
# them keeps the test waiting until the server ends. (For the same reason
# nothing started under a lock inherits the lock's descriptor.)
(
    flock 9
    if wineserver -p60 9>&-; then  # fails when one is already running
        wine cmd.exe /c exit 9>&- || true
    fi
) 9> "$home/server.lock" < /dev/null > /dev/null 2>&1
exec wine "$@"
