#!/usr/bin/env bash
# The updater as a user meets it, run inside desktop.sh (a display with a window
# manager) and keyring.sh (a private bus and home): a stand-in xdg-open on the
# PATH records what the browser is asked to open. Passes when the program ends
# with status 0 after handing the download address to the browser.
#   userrun_updater.sh <userrun_updater binary> <folder for screenshots>
set -euo pipefail

harness=$1
shots=$2
mkdir -p "$shots"
rm -f "$shots"/*.png

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "userrun: $*" >&2
    [ -s "$work/program.log" ] && { echo "--- program.log" >&2; cat "$work/program.log" >&2; }
    exit 1
}

mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened"
STANDIN
chmod +x "$work/bin/xdg-open"

status=0
PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb "$harness" "$shots" </dev/null >"$work/program.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# The browser is started on its own: give it a moment to write.
for _ in $(seq 100); do [ -s "$work/opened" ] && break; sleep 0.1; done
[ -s "$work/opened" ] || fail "the browser was asked to open nothing"
opened=$(cat "$work/opened")
[[ "$opened" =~ ^http://127\.0\.0\.1:[0-9]+/downloads/Ombrelux-2\.6\.0\.zip$ ]] ||
    fail "the browser was asked to open \"$opened\""
echo "userrun: Get Update, the details, Download Update, the instructions; the browser got $opened; status 0"
