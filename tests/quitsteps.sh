#!/usr/bin/env bash
# Quits the real program with Ctrl+Q at each step of its start-up and checks
# that it ends with status 0 and that nothing more is loaded after the quit:
#   first-paint  the key is typed before the first paint: the window is mapped
#                and start-up is held where Qt looks for accessibility bridges
#   keyring      while the keyring has not answered (a Secret Service that owns
#                its name and never answers)
#   network      while the network module loads
# The first and the last step last long enough for a key only on a slow disk:
# strace holds the opening of one file for 2 s, as a cold disk might. ld.so's
# log (LD_DEBUG=files,bindings) shows what was loaded and where the quit was
# handled: the program's first call of QCoreApplication::exit, which it binds
# lazily. After that line no load of libsecret, the network module or libcurl
# may begin (a library needed by a load already under way is part of it).
#   tests/quitsteps.sh [--runs N] [--step first-paint|keyring|network] [build folder]
# Each step runs 20 times by default, on a private Xvfb and session bus, in a
# network namespace of its own. Prints each run that fails and a summary: per
# step the runs that passed, the time from the key to the end of the process,
# and what was loaded before the quit. Exit status 0 when every run passed.
# QUITSTEPS_KEEP=<folder> keeps each run's logs there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Its own network namespace, with no interface up: the program looks up its
# configured sites (DNS) at its first request, and nothing may leave this machine.
if [ -z "${QUITSTEPS_NETNS:-}" ] && [ "${1:-}" != --inner ]; then
    export QUITSTEPS_NETNS=1
    if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
        exec unshare --net "$0" "$@"
    elif unshare --user --map-root-user --net true 2>/dev/null; then
        exec unshare --user --map-root-user --net "$0" "$@"
    fi
    echo "quitsteps: no network namespace of its own can be made here" >&2
    exit 2
fi

runs=20 steps=(first-paint keyring network)
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --step) steps=("$2"); shift 2 ;;
    --inner) break ;;
    -*) echo "usage: $0 [--runs N] [--step first-paint|keyring|network] [build folder]" >&2; exit 2 ;;
    *) break ;;
    esac
done

# The calculator window: loading until its top bar has slid in, then its own title.
title="^Ombrelux (is loading\.\.\.|- Arena Point Calculator)\$"
holdMs=2000
watched='libsecret-1\.so|libombrelux-network\.so|libcurl(-gnutls)?\.so'

# From ld.so's log of a run: "noquit" when no quit was handled, else
# "<clean or loaded-after: files>|<the watched files loaded before the quit>".
verdict_of() { # log files
    cat "$@" | awk -v watched="$watched" '
        function base(path) { sub(/.*\//, "", path); return path }
        /normal symbol `_ZN16QCoreApplication4exitEi/ { quit = 1; next }
        match($0, /file=[^ ]+/) {
            file = base(substr($0, RSTART + 5, RLENGTH - 5))
            if ($0 ~ /dynamically loaded by/) {
                if (!quit) before[file] = 1
                else if (file ~ watched) bad = bad " " file
            } else if (match($0, /needed by [^ ]+/)) {
                # Part of a load that began before the quit, or a new one.
                parent = base(substr($0, RSTART + 10, RLENGTH - 10))
                if (quit && file ~ watched && !(parent in before)) bad = bad " " file
                else if (!quit || parent in before) before[file] = 1
            }
        }
        END {
            if (!quit) { print "noquit"; exit }
            loaded = ""
            for (f in before) if (f ~ watched) loaded = loaded " " f
            print (bad == "" ? "clean" : "loaded-after:" bad) "|" (loaded == "" ? " nothing" : loaded)
        }'
}

# One run: starts the program with the step's file held, waits for the step,
# types Ctrl+Q and checks the end. Prints "<ok|FAIL> <quit-to-end ms> <what>".
run_once() { # step, program, run folder
    local step=$1 program=$2 dir=$3 hold="" waitfor="" app status sent ended
    mkdir -p "$dir"
    case "$step" in
    first-paint) # once the window is mapped, and before it paints, Qt looks for accessibility bridges
        hold=$(qtpaths6 --plugin-dir)/accessiblebridge ;;
    keyring) waitfor="calling init: .*libsecret-1\\.so" ;;
    network)
        hold=$(dirname "$program")/libombrelux-network.so
        [ -f "$hold" ] || hold=$(find "$(dirname "$program")" -name libombrelux-network.so | head -n 1)
        waitfor="file=.*libombrelux-network\\.so .*dynamically loaded" ;;
    esac
    local strace=()
    [ -n "$hold" ] && strace=(strace -f --seccomp-bpf -qq -ttt -o "$dir/held" -e trace=openat -P "$hold"
                              -e "inject=openat:delay_exit=$((holdMs * 1000))")
    "${strace[@]}" env LD_DEBUG=files,bindings LD_DEBUG_OUTPUT="$dir/ld" "$program" </dev/null >"$dir/out.log" 2>&1 &
    app=$!
    running() { kill -0 "$app" 2>/dev/null; }
    logged() { grep -Eqs "$1" "$dir"/ld.*; }

    local window=""
    find_window() {
        running || return 0
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
        [ -n "$window" ]
    }
    within 30 find_window
    if [ -z "$window" ]; then echo "FAIL - no window"; kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; return; fi
    if [ -n "$waitfor" ] && ! within 30 logged "$waitfor"; then
        echo "FAIL - the step never came"; kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; return
    fi
    # The keyring's call is made once libsecret is in: give it a moment to be on its way.
    [ "$step" = keyring ] && sleep 0.3

    # Qt may have made the window anew meanwhile: find it again, give it the
    # focus and type the key once the X server sends it there.
    within 5 find_window || true
    has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
    xdotool windowfocus "$window" 2>/dev/null || true
    within 5 has_focus || true
    sent=$(date +%s%N)
    xdotool key --clearmodifiers ctrl+q 2>/dev/null || true
    stopped() { ! running; }
    if ! within $((holdMs / 1000 + 20)) stopped; then
        echo "FAIL - still running 20 s after the quit"; kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; return
    fi
    ended=$(date +%s%N)
    status=0
    wait "$app" || status=$?
    local took=$(((ended - sent) / 1000000))

    local verdict
    verdict=$(verdict_of "$dir"/ld.*)
    local what="status $status, quit handled; before it:${verdict#*|}"
    # Whether the key came within the step: while the file was held, or with
    # libsecret's call under way.
    local missed=""
    if [ -n "$hold" ]; then
        local held_until
        held_until=$(awk -v ms="$holdMs" 'NR == 1 { printf "%.0f", ($2 + ms / 1000) * 1e9 }' "$dir/held")
        [ -n "$held_until" ] && [ "$sent" -lt "$held_until" ] || missed="the key came after the hold"
    fi
    [ "$step" = keyring ] && [[ "$verdict" != *libsecret* ]] && missed="the key came before libsecret was loaded"
    if [ "$status" -ne 0 ]; then
        echo "FAIL $took status $status"
    elif [ "$verdict" = noquit ]; then
        echo "FAIL $took no quit handled (no call of QCoreApplication::exit in ld.so's log)"
    elif [ "${verdict%%|*}" != clean ]; then
        echo "FAIL $took ${verdict%%|*}"
    elif [ -n "$missed" ]; then
        echo "FAIL $took step missed: $missed"
    else
        echo "ok $took $what"
    fi
}

if [ "${1:-}" = --inner ]; then # inside keyring.sh: the runs of one step
    step=$2 runs=$3 program=$4
    work=$(mktemp -d)
    xvfb_pid=""
    trap 'if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
    fail() { echo "quitsteps: $*" >&2; exit 1; }
    . "$here/xserver.sh"
    start_xserver
    export QT_QPA_PLATFORM=xcb
    for i in $(seq 1 "$runs"); do
        rm -rf "${XDG_CONFIG_HOME:?}"/* # each run starts as a first start
        run_once "$step" "$program" "$work/run$i"
        if [ -n "${QUITSTEPS_KEEP:-}" ]; then mkdir -p "$QUITSTEPS_KEEP/$step-$i" && cp "$work/run$i"/* "$QUITSTEPS_KEEP/$step-$i/"; fi
        rm -rf "$work/run$i"
    done
    exit 0
fi

build=$(cd "${1:-build}" && pwd)
program=$build/ombrelux
[ -x "$program" ] || { echo "quitsteps: no program at $program: build it first" >&2; exit 2; }
for tool in strace xdotool Xvfb qtpaths6; do
    command -v "$tool" >/dev/null || { echo "quitsteps: $tool is not installed" >&2; exit 2; }
done
# The quit is found by the program's lazy binding of QCoreApplication::exit.
if readelf -d "$program" | grep -Eq 'BIND_NOW|FLAGS.*NOW'; then
    echo "quitsteps: $program binds its symbols at start; the quit cannot be seen" >&2
    exit 2
fi
unset LD_BIND_NOW

failed=0
printf '%-12s %5s %5s %s\n' step runs ok "quit to end (ms): median max"
for step in "${steps[@]}"; do
    case "$step" in
    keyring) service=(--silent "$build/tests/secretsstandin") ;;
    first-paint | network) service=() ;;
    *) echo "quitsteps: no step $step" >&2; exit 2 ;;
    esac
    results=$("$here/keyring.sh" "${service[@]}" "$0" --inner "$step" "$runs" "$program")
    ok=$(grep -c '^ok ' <<<"$results" || true)
    grep -v '^ok ' <<<"$results" | sed "s/^/  $step: /" >&2 || true
    times=$(awk '{ print $2 }' <<<"$results" | grep -E '^[0-9]+$' | sort -n)
    median=$(awk '{ a[NR] = $1 } END { print NR ? a[int((NR + 1) / 2)] : "-" }' <<<"$times")
    most=$(tail -n 1 <<<"$times")
    printf '%-12s %5d %5d %s %s\n' "$step" "$runs" "$ok" "$median" "${most:--}"
    # What was loaded before the quit, as a check that each run hit its step.
    grep '^ok ' <<<"$results" | sed 's/^ok [0-9]* //' | sort | uniq -c | sed 's/^/    /'
    [ "$ok" -eq "$runs" ] || failed=1
done
exit $failed
