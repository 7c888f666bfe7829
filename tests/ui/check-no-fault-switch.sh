#!/usr/bin/env bash
# check-no-fault-switch.sh NAME FAULT_EXE EXE...: fails unless the fault
# build FAULT_EXE holds the name NAME of the environment variable that it
# reads its fault plan from (so that the look below can find it), and unless
# no EXE (the shipped program) holds that name at all, in ANSI or in UTF-16:
# a program that cannot name the variable cannot be switched to faults.
set -euo pipefail
name=$1
fault_exe=$2
shift 2

# The bytes of NAME as a grep -P pattern: as they are, and as UTF-16LE.
ansi=$name
utf16=$(sed 's/./&\\x00/g' <<<"$name")

# Returns true when FILE holds NAME in either form.
holds_name() {
  LC_ALL=C grep -aqP -- "$ansi" "$1" || LC_ALL=C grep -aqP -- "$utf16" "$1"
}

failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

for exe in "$fault_exe" "$@"; do
  [ -f "$exe" ] || fail "no program $exe (tools/build.sh dist builds dist/NBRUpdate.exe)"
done
[ "$failed" -eq 0 ] || exit 1

if ! holds_name "$fault_exe"; then
  fail "$fault_exe does not hold $name: the look for it cannot tell anything"
fi
for exe in "$@"; do
  if holds_name "$exe"; then
    fail "$exe holds $name: the shipped program could be switched to faults"
  else
    echo "$exe: no trace of $name"
  fi
done
exit "$failed"
