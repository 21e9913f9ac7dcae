#!/usr/bin/env bash
# Starts the built program in a real X window under its own Xvfb, quits it with
# Ctrl+Q and expects exit status 0.
#   smoke.sh [--after-prompt] <ombrelux binary> [screenshot.png]
# --after-prompt quits only once the keyring stand-in (keyring.sh) has a prompt
# pending for the program: the quit then has to cancel a call held in it.
set -euo pipefail

# A network namespace of its own, with no interface up: the program asks for its
# configured sites at once, and nothing, a name look-up neither, may leave this
# machine. Where none can be made, the run goes on as it is.
if [ -z "${SMOKE_NETNS:-}" ]; then
    export SMOKE_NETNS=1
    if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
        exec unshare --net "$0" "$@"
    elif unshare --user --map-root-user --net true 2>/dev/null; then
        exec unshare --user --map-root-user --net "$0" "$@"
    fi
fi

after_prompt=""
if [ "${1:-}" = --after-prompt ]; then after_prompt=1; shift; fi
program=$1
shot=${2:-}
title="Ombrelux - Arena Point Calculator"

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "smoke: $*" >&2
    for log in "$work"/*.log; do echo "--- ${log##*/}" >&2; cat "$log" >&2; done
    exit 1
}

. "$(dirname "$0")/xserver.sh"
start_xserver

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

"$program" </dev/null >"$work/program.log" 2>&1 &
app_pid=$!

running() { kill -0 "$app_pid" 2>/dev/null; }
window=""
find_window() {
    running || fail "the program ended before its window showed"
    window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
within 20 find_window || fail "no window titled \"$title\" within 20 s"

if [ -n "$shot" ] && command -v import >/dev/null; then
    import -window "$window" "$shot" 2>/dev/null || echo "smoke: no screenshot taken" >&2
fi

prompted() { running || fail "the program ended before the keyring prompted"; grep -q "prompt pending" "$OMBRELUX_KEYRING_LOG"; }
if [ -n "$after_prompt" ]; then
    within 20 prompted || fail "the keyring did not prompt within 20 s"
fi

# No window manager here: give the window the input focus and type Ctrl+Q once
# the X server sends it the keys; again each second if the program goes on.
stopped() { ! running; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
for _ in 1 2 3 4 5 6 7 8 9 10; do
    stopped && break
    xdotool windowfocus "$window" 2>/dev/null || true
    within 5 has_focus || continue
    xdotool key --clearmodifiers ctrl+q 2>/dev/null || true
    # A loaded machine (or a sanitizer's check at exit) may take a while to end.
    within 10 stopped && break
done
stopped || fail "the program did not quit on Ctrl+Q"

status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
# The preferences file, if any, is whole: key=value lines, and no temporary file beside it.
prefs="$XDG_CONFIG_HOME/Ombrelux.prefs"
if [ -e "$prefs" ] && grep -qv '=' "$prefs"; then fail "the preferences file is not whole"; fi
if compgen -G "$prefs.*" >/dev/null; then fail "a temporary file was left beside the preferences file"; fi
echo "smoke: started, showed \"$title\" and quit with status 0"
