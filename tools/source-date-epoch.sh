#!/usr/bin/env bash
# Prints the time stamp of the shipped program's PE header, in seconds
# since 1970, so that every build of one source gives the same bytes:
# SOURCE_DATE_EPOCH when it is set; else, in a git clone, the date of its
# last commit; else (an unpacked tarball without git) 0: no time stamp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  echo "$SOURCE_DATE_EPOCH"
# Only the source's own clone: a tarball unpacked inside another clone
# (a build folder, say) takes no date from that one.
elif [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
  git -C "$root" log -1 --format=%ct
else
  echo 0
fi
