#!/bin/bash
# Counts the main thread's instructions from exec to the end of the first paint,
# with callgrind. Times move by several milliseconds from run to run; this count
# hardly moves, so it shows savings that bench_startup's medians cannot. Run it
# as bench_startup runs, for instance
#   QT_QPA_PLATFORM=xcb tests/keyring.sh xvfb-run -a bench/instructions.sh \
#       build-bench/bench/startup_window build-bench/bench/floor_window
# and it prints a line per program: <program> <millions of instructions>.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <first-paint program>..." >&2; exit 2; }
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed" >&2; exit 1; }

for program in "$@"; do
    out=$(mktemp -d)
    # The programs end their event loop right after the first paint: the dump
    # taken there holds the count up to it, one file per thread.
    if ! valgrind --tool=callgrind --separate-threads=yes --dump-before='QCoreApplication::exit*' \
            --callgrind-out-file="$out/cg" "$program" >/dev/null 2>"$out/log"; then
        cat "$out/log" >&2
        rm -rf "$out"
        exit 1
    fi
    main_thread="$out/cg.1-01" # the first dump of thread 1
    if [ ! -f "$main_thread" ]; then
        echo "$0: $program reported no first paint" >&2
        rm -rf "$out"
        exit 1
    fi
    awk -v p="$program" '/^summary:/ { printf "%s %.1f\n", p, $2 / 1e6; exit }' "$main_thread"
    rm -rf "$out"
done
