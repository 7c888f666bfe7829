#!/usr/bin/env bash
# reproducible.sh WORK: builds the shipped program a second time, later,
# from a copy of this source in another folder (WORK/src, with a build tree
# of its own), through the same steps as make dist, and fails unless it
# gives dist/NBRUpdate.exe byte for byte. Fails too unless dist's PE header
# carries the source's date as its time stamp, and unless it ships without
# the runtime's DWARF sections and the symbol table.
set -euo pipefail
work=$1
. "$(dirname "$0")/release-test.sh"

# The PE header's 32-bit field at OFFSET past the signature "PE\0\0".
pe_field() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j$((header + $2)) -N4 "$1" | tr -d ' '
}

# The source's date: that of its last commit (or as the environment sets it).
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
stamp=$(pe_field "$dist" 8)
[ "$stamp" = "$epoch" ] || fail "$dist: PE time stamp $stamp, not the source's date $epoch"
[ "$(pe_field "$dist" 16)" = 0 ] || fail "$dist: holds symbols"
sections=$(i686-w64-mingw32-objdump -h "$dist" | awk '$2 ~ /^\.debug/ { print $2 }' | tr '\n' ' ')
[ -z "$sections" ] || fail "$dist: holds $sections"

# A copy of the source tree only, as a fresh clone or a tarball has it.
# Unpacked without git, it takes the date from SOURCE_DATE_EPOCH, as a
# tarball's builder gives it.
rm -rf "$work"
mkdir -p "$work/src"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/src" -xf -
(
  cd "$work/src"
  export SOURCE_DATE_EPOCH=$epoch NBR_BUILD_JOBS=${NBR_BUILD_JOBS:-4}
  nice -n 10 tools/build.sh win32 NBRUpdate >"$work/build.log" 2>&1 &&
    tools/build.sh dist >>"$work/build.log" 2>&1
) || { tail -n 30 "$work/build.log" >&2; echo "FAILED: the second build (log: $work/build.log)" >&2; exit 1; }

again=$work/src/dist/NBRUpdate.exe
first=$(sha256sum <"$dist" | cut -d' ' -f1)
second=$(sha256sum <"$again" | cut -d' ' -f1)
echo "$dist: $first"
echo "$again: $second"
if [ "$first" != "$second" ]; then
  fail "the two builds differ in $(cmp -l "$dist" "$again" | wc -l) bytes (or in size): the first (offset, octal bytes):"
  cmp -l "$dist" "$again" | head -n 8 >&2 || true
  echo "(a change since make dist also tells: make dist, then test again)" >&2
fi
[ "$failed" -ne 0 ] || rm -rf "$work/src"
exit "$failed"
