#!/usr/bin/env bash
# Runs a test program on a private session bus with a throwaway Secret Service:
# a gnome-keyring-daemon whose login keyring is unlocked with a test password,
# under a temporary home. The user's own bus and keyring are never touched.
#   keyring.sh [--absent | --MODE <stand-in> | --nobus] <program> [arguments...]
# --absent leaves the Secret Service out: the bus runs, nothing owns its name
# and nothing can start it.
# --silent, --slow, --locked and --dismissed run the given stand-in
# (tests/secretsstandin.cpp) in its place in that mode: one that never answers,
# one that answers each search and store after 5 s, one whose unlock prompt never
# completes, and one like it that completes a dismissed prompt with a string.
# --nobus runs the program with no session bus at all: the bus address names a
# socket where nothing listens (unset, libdbus would run /usr/bin/dbus-launch
# for the X display, whatever PATH says) and no X display is handed down. A bus
# daemon or dbus-launch started for the run (one whose environment holds this
# run's folder) fails it.
# The program learns which through OMBRELUX_SECRET_SERVICE (running, absent,
# nobus or the stand-in's mode).
set -euo pipefail

service=running stand_in=""
case "${1:-}" in
--absent) service=absent; shift ;;
--silent | --slow | --locked | --dismissed)
    service=${1#--}; stand_in=${2:?"$1 needs the stand-in program"}; shift 2 ;;
--nobus) service=nobus; shift ;;
esac
[ $# -ge 1 ] || { echo "usage: $0 [--absent | --silent|--slow|--locked|--dismissed <stand-in> | --nobus] <program> [arguments...]" >&2; exit 2; }

work=$(mktemp -d)
program=""
trap 'if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
export OMBRELUX_SECRET_SERVICE=$service

# The bus daemons and dbus-launch processes started for this run.
buses_of_ours() {
    local pid
    for pid in $(pgrep -x 'dbus-daemon|dbus-launch' || true); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qF "$work" && echo "$pid"
    done
    return 0
}

if [ "$service" = nobus ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/nobus"
    unset DISPLAY WAYLAND_DISPLAY
    "$@" &
    program=$!
    : >"$work/buses"
    while kill -0 "$program" 2>/dev/null; do
        buses_of_ours >>"$work/buses"
        sleep 0.1
    done
    status=0
    wait "$program" || status=$?
    program=""
    buses_of_ours >>"$work/buses"
    if [ -s "$work/buses" ]; then
        echo "keyring.sh: a session bus ran for a run that should have none:" >&2
        for pid in $(sort -u "$work/buses"); do
            ps -o pid=,args= -p "$pid" >&2 || echo "$pid (ended)" >&2
            kill "$pid" 2>/dev/null || true
        done
        exit 1
    fi
    exit $status
fi

# A session bus of our own that activates no services, so nothing but the
# daemon started below can answer for the Secret Service.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# The stand-in's log, where it says "prompt pending" when a prompt opens.
export OMBRELUX_STAND_IN=$stand_in OMBRELUX_KEYRING_LOG="$work/keyring.log"
exec dbus-run-session --config-file="$work/bus.conf" -- bash -c '
set -euo pipefail
daemon=""
stop() { if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; fi; }
trap stop EXIT
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"
}
if [ "$OMBRELUX_SECRET_SERVICE" != absent ]; then
    if [ -n "$OMBRELUX_STAND_IN" ]; then
        "$OMBRELUX_STAND_IN" "$OMBRELUX_SECRET_SERVICE" >"$OMBRELUX_KEYRING_LOG" 2>&1 &
    else
        printf "%s" "keyring test password" |
            gnome-keyring-daemon --foreground --unlock --components=secrets >"$OMBRELUX_KEYRING_LOG" 2>&1 &
    fi
    daemon=$!
    # Up to 30 s of the clock: on a loaded machine each look itself takes a while.
    deadline=$((SECONDS + 30))
    until owned || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
    owned || { echo "keyring.sh: the Secret Service did not start" >&2; cat "$OMBRELUX_KEYRING_LOG" >&2; exit 1; }
fi
status=0
"$@" || status=$?
exit $status
' keyring "$@"
