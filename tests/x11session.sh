#!/usr/bin/env bash
# Runs a command in a private X session, as a desktop user has one: its own
# Xvfb with the openbox window manager. Exits with the command's status.
#   x11session.sh <command> [arguments...]
set -euo pipefail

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
    echo "x11session: $*" >&2
    for log in "$work"/*.log; do echo "--- ${log##*/}" >&2; cat "$log" >&2; done
    exit 1
}

# Polls a command every 0.1 s for at most $1 seconds.
within() {
    local seconds=$1 i; shift
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
within 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# openbox runs its start-up command once it manages the screen.
mkdir -p "$work/wm"
HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" \
    openbox --sm-disable --startup "touch $work/ready" </dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!
within 10 test -e "$work/ready" || fail "openbox did not start"

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
