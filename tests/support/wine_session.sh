#!/usr/bin/env bash
# One Wine session for a run of the Windows tests, started before the first
# and ended after the last (CTest's fixture velkor_wine; see
# tests/CMakeLists.txt):
#
#     wine_session.sh start|stop BUILD_FOLDER
#
# start: a virtual X display of its own when none is set (its name goes to
# BUILD_FOLDER/wine-session/display, where scripts/wine-run finds it), the
# Wine prefix of the build folder, and one persistent Wine server with Wine's
# services, so that each test's Wine start costs little. Everything started
# here is detached from CTest's output pipes, which CTest would otherwise
# wait on. stop: ends the server and the display that start began.
set -euo pipefail
action=$1
build=$(cd "$2" && pwd)
state=$build/wine-session
export WINEPREFIX=${VELKOR_WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all WINEARCH=win32 LC_ALL=hu_HU.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
    wineserver -k 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then
        kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    fi
    rm -rf "$state"
}

start_display() {
    local n pid
    for n in $(seq 90 130); do
        [ -e "/tmp/.X$n-lock" ] && continue
        setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 1 50); do
            [ -S "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
            echo "$pid" >"$state/xvfb.pid"
            echo ":$n" >"$state/display"
            export DISPLAY=":$n"
            return
        fi
    done
    echo "wine_session.sh: no virtual display could be started" >&2
    return 1
}

case $action in
start)
    stop
    mkdir -p "$state"
    [ -n "${DISPLAY:-}" ] || start_display
    # The first start makes the prefix (some twenty seconds).
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$(dirname "$WINEPREFIX")"
        flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i </dev/null >/dev/null 2>&1'
    fi
    # A server left from that lingers a few seconds: ours is the persistent one.
    wineserver -k 2>/dev/null || true
    wineserver -w
    setsid wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    ;;
stop) stop ;;
*)
    echo "usage: wine_session.sh start|stop BUILD_FOLDER" >&2
    exit 2
    ;;
esac
