# Sourced by the desktop scripts: within(), and start_xserver(), which starts
# a private Xvfb and exports DISPLAY. Needs $work (a private folder) and
# fail() from the caller; sets xvfb_pid. $screen_size (WxH) sizes the
# screen, 1024x768 unless the caller sets it.

# Polls a command every 0.1 s for at most $1 seconds of the clock (each poll
# itself takes a while on a loaded machine).
within() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Xvfb picks a free display itself (-displayfd) and writes its number once it
# listens; many tests start servers at once this way without a lock file. A
# server that no client reaches within 10 s is replaced. -noreset keeps the
# server from resetting between the check's client and the next one.
start_xserver() {
    local attempt
    for attempt in 1 2 3; do
        : >"$work/display"
        Xvfb -displayfd 3 -screen 0 "${screen_size:-1024x768}x24" -nolisten tcp -noreset 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        within 30 test -s "$work/display" || fail "Xvfb did not start"
        export DISPLAY=":$(head -n 1 "$work/display")"
        if within 10 xprop -root _NET_SUPPORTED >/dev/null 2>&1; then
            return 0
        fi
        echo "xserver: no client reaches $DISPLAY (attempt $attempt), starting another server" >&2
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    fail "no client could reach a fresh Xvfb"
}
