#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb display with the openbox
# window manager, as users run the program (a window manager places, focuses,
# minimises and closes windows; bare Xvfb does none of that).
#   desktop.sh [--no-wm] [--screen WxH] <command> [arguments...]
# --no-wm leaves the window manager out: a bare X display. --screen sizes the
# screen (1024x768 unless given).
set -euo pipefail

with_wm=1
screen_size=1024x768
while [ $# -gt 0 ]; do
    case "$1" in
    --no-wm) with_wm=0; shift ;;
    --screen) screen_size=$2; shift 2 ;;
    *) break ;;
    esac
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "desktop: $*" >&2
    for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- ${log##*/}" >&2; cat "$log" >&2; }; done
    exit 1
}

. "$(dirname "$0")/xserver.sh"
start_xserver

# The window manager's own settings, not the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A window manager that ends at once (it could not reach the display for a
# moment) is started again; one that runs but never takes over is a failure.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_settled() { wm_running || ! kill -0 "$wm_pid" 2>/dev/null; }
if [ "$with_wm" = 1 ]; then
    for attempt in 1 2 3; do
        openbox --sm-disable </dev/null >>"$work/openbox.log" 2>&1 &
        wm_pid=$!
        within 30 wm_settled || fail "openbox did not take over the display"
        wm_running && break
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=""
        echo "desktop: openbox ended before it took over $DISPLAY (attempt $attempt)" >&2
    done
    [ -n "$wm_pid" ] || fail "openbox did not start"
fi

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
