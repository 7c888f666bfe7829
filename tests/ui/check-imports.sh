#!/usr/bin/env bash
# check-imports.sh OBJDUMP LIST MAJOR.MINOR EXE...: fails unless every
# function that each EXE imports (the static runtime's included) is in
# LIST with a Windows version no newer than MAJOR.MINOR, and unless each
# EXE's PE header asks for no newer system (subsystem and OS version).
# LIST lines: DLL FUNCTION MAJOR.MINOR, then an optional note; # comments.
set -euo pipefail
objdump=$1
list=$2
oldest=$3
shift 3

# Compares two MAJOR.MINOR versions: true when $1 is newer than $2.
newer() {
  local a=$1 b=$2
  [ "${a%%.*}" -gt "${b%%.*}" ] || { [ "${a%%.*}" -eq "${b%%.*}" ] && [ "${a#*.}" -gt "${b#*.}" ]; }
}

declare -A allowed
while read -r dll function version _; do
  case "$dll" in ''|'#'*) continue ;; esac
  allowed["${dll,,} $function"]=$version
done <"$list"

failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

for exe in "$@"; do
  if [ ! -f "$exe" ]; then
    fail "no program $exe (tools/build.sh dist builds dist/NBRUpdate.exe)"
    continue
  fi
  dump=$("$objdump" -p "$exe")
  for field in Subsystem OSystem; do
    major=$(awk -v f="Major${field}Version" '$1 == f { print $2 }' <<<"$dump")
    minor=$(awk -v f="Minor${field}Version" '$1 == f { print $2 }' <<<"$dump")
    if [ -z "$major" ] || [ -z "$minor" ]; then
      fail "$exe: no ${field} version in the PE header"
    elif newer "$major.$minor" "$oldest"; then
      fail "$exe: the PE header's ${field} version is $major.$minor, newer than $oldest"
    fi
  done
  # "DLL Name: X" opens a DLL's entries; each entry line is the thunk's
  # address, the hint (or the ordinal) and the name (none for an ordinal).
  imports=$(awk '
    /^\tDLL Name: / { dll = $3; entries = 0; next }
    dll != "" && /^\tvma:/ { entries = 1; next }
    entries && NF == 0 { dll = ""; entries = 0; next }
    entries { print dll, (NF >= 3 ? $3 : "ordinal:" $2) }' <<<"$dump")
  if [ -z "$imports" ]; then
    fail "$exe: no imports read (objdump's output changed?)"
    continue
  fi
  count=0
  while read -r dll function; do
    count=$((count + 1))
    version=${allowed["${dll,,} $function"]:-}
    if [ -z "$version" ]; then
      fail "$exe imports $dll $function, which $list does not list"
    elif newer "$version" "$oldest"; then
      fail "$exe imports $dll $function, which needs Windows $version (newer than $oldest)"
    fi
  done <<<"$imports"
  echo "$exe: $count imports from $(cut -d' ' -f1 <<<"$imports" | sort -u | tr '\n' ' ')"
done
exit "$failed"
