#!/usr/bin/env bash
# Runs a test program with a small tmpfs of its own, mounted in a private mount
# namespace so it vanishes with the program and nobody else sees it:
#   fullfs.sh <program> [arguments...]
# The program finds the folder in OMBRELUX_SMALL_FS. Where no file system can be
# mounted (not root, no user namespaces), the program runs without one and
# falls back to a file-size limit.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <program> [arguments...]" >&2; exit 2; }

if [ "${OMBRELUX_IN_MOUNT_NS:-}" = 1 ]; then
    unset OMBRELUX_IN_MOUNT_NS
    folder=$(mktemp -d)
    if mount -t tmpfs -o size=256k,mode=0700 ombrelux-small "$folder" 2>/dev/null; then
        export OMBRELUX_SMALL_FS="$folder"
    else
        echo "fullfs.sh: could not mount a tmpfs; the program falls back to a file-size limit" >&2
    fi
    "$@" && status=0 || status=$?
    [ -z "${OMBRELUX_SMALL_FS:-}" ] || umount "$folder"
    rmdir "$folder"
    exit $status
fi

export OMBRELUX_IN_MOUNT_NS=1
# As root a new mount namespace is enough; otherwise a user namespace grants
# the mount. Without either, run here without the small file system.
if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private "$0" "$@"
elif unshare --user --map-root-user --mount true 2>/dev/null; then
    exec unshare --user --map-root-user --mount "$0" "$@"
fi
echo "fullfs.sh: no private mount namespace; the program falls back to a file-size limit" >&2
OMBRELUX_IN_MOUNT_NS= exec "$@"
