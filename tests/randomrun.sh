#!/usr/bin/env bash
# A random-input run of the program (see randomrun.cpp), by default on the
# sanitizer build:
#   randomrun.sh [--seed N] [--actions N] [--driver PATH]
# The seed defaults to $OMBRELUX_RANDOM_SEED, else 17. On a crash or a
# sanitizer report it prints the seed and the last 50 actions, and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seed=${OMBRELUX_RANDOM_SEED:-17}
actions=300
driver=
while [ $# -gt 0 ]; do
    case $1 in
        --seed) seed=$2; shift 2 ;;
        --actions) actions=$2; shift 2 ;;
        --driver) driver=$2; shift 2 ;;
        *) echo "usage: $0 [--seed N] [--actions N] [--driver PATH]" >&2; exit 2 ;;
    esac
done
if [ -z "$driver" ]; then
    for candidate in "$here/../build-sanitize/tests/randomrun" "$here/../build/tests/randomrun"; do
        [ -x "$candidate" ] && { driver=$candidate; break; }
    done
fi
[ -x "$driver" ] || { echo "randomrun.sh: no driver built (cmake --build build-sanitize --target randomrun)" >&2; exit 2; }

# The keyring: a private bus with its own Secret Service.
if [ -z "${OMBRELUX_SECRET_SERVICE:-}" ]; then
    exec "$here/keyring.sh" "$0" --seed "$seed" --actions "$actions" --driver "$driver"
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
echo "random run: $driver, seed $seed, $actions actions"
status=0
"$driver" --seed "$seed" --actions "$actions" --log "$log" || status=$?
if [ $status -ne 0 ]; then
    echo "=== random run FAILED (exit status $status): seed $seed, after $(wc -l <"$log") actions; the last 50:" >&2
    tail -n 50 "$log" >&2
    echo "=== repeat with: $0 --seed $seed --actions $actions" >&2
fi
exit $status
