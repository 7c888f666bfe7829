#!/usr/bin/env bash
# check-no-fault-switch.sh TRACES FAULT_EXE EXE...: fails unless the fault
# build FAULT_EXE holds each of TRACES (":" between them: the name of the
# environment variable that it reads its fault plan from, a word that only
# the plan's parser holds), so that the look below can find them, and
# unless no EXE (the shipped program) holds any of them, in ANSI or in
# UTF-16: a program that can neither name the variable nor read a plan
# cannot be switched to faults.
set -euo pipefail
IFS=: read -r -a traces <<<"$1"
fault_exe=$2
shift 2

# Returns true when FILE holds TEXT, as it is or as UTF-16LE.
holds() {
  local file=$1 text=$2
  LC_ALL=C grep -aqF -- "$text" "$file" || LC_ALL=C grep -aqP -- "$(sed 's/./&\\x00/g' <<<"$text")" "$file"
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

for trace in "${traces[@]}"; do
  holds "$fault_exe" "$trace" || fail "$fault_exe does not hold \"$trace\": the look for it cannot tell anything"
  for exe in "$@"; do
    if holds "$exe" "$trace"; then
      fail "$exe holds \"$trace\": the shipped program could be switched to faults"
    fi
  done
done
[ "$failed" -ne 0 ] || echo "no trace of ${traces[*]} in $*"
exit "$failed"
