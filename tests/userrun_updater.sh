#!/usr/bin/env bash
# The updater as a user meets it: a private X display with the openbox window
# manager, a stand-in xdg-open on the PATH that records what the browser is
# asked to open, and the program driven by real pointer and keys. Passes when
# the program ends with status 0 after handing the download address to the
# browser.
#   userrun_updater.sh <userrun_updater binary> <folder for screenshots>
set -euo pipefail

harness=$1
shots=$2
mkdir -p "$shots"
rm -f "$shots"/*.png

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
    echo "userrun: $*" >&2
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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
within 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

mkdir -p "$work/wm"
HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" \
    openbox --sm-disable --startup "touch $work/ready" </dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!
within 10 test -e "$work/ready" || fail "openbox did not start"

mkdir -p "$work/bin" "$work/home/.config"
cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened"
STANDIN
chmod +x "$work/bin/xdg-open"

status=0
PATH="$work/bin:$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb \
    dbus-run-session -- "$harness" "$shots" </dev/null >"$work/program.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# The browser is started on its own; give it a moment to write.
within 10 test -s "$work/opened" || fail "the browser was asked to open nothing"
opened=$(cat "$work/opened")
[[ "$opened" =~ ^http://127\.0\.0\.1:[0-9]+/downloads/Ombrelux-2\.6\.0\.zip$ ]] ||
    fail "the browser was asked to open \"$opened\""
echo "userrun: Get Update, the details, Download Update, the instructions; the browser got $opened; status 0"
