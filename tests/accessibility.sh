#!/usr/bin/env bash
# Runs a command with an accessibility bus of its own, as a desktop with a
# screen reader has one: a private session bus on which the first question
# starts at-spi's bus launcher (its registry with it), and Qt's bridge to it
# switched on. Both go when the session bus ends.
#   accessibility.sh <command> [arguments...]
set -euo pipefail

if [ -z "${OMBRELUX_OWN_SESSION_BUS:-}" ]; then
    export OMBRELUX_OWN_SESSION_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi

. "$(dirname "$0")/xserver.sh" # within()

bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
if ! within 30 bus_up; then
    echo "accessibility: no accessibility bus within 30 s" >&2
    exit 1
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
status=0
"$@" || status=$?
exit "$status"
