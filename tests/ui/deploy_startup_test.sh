#!/usr/bin/env bash
# deploy_startup_test.sh STAND_IN DOCUMENT PREFIX: runs the Group Policy
# start-up script of DOCUMENT (docs/deploy.md), as the document gives it
# with only its two share folders set to the test's, under Wine's cmd in
# the prefix PREFIX, once for each answer of the program; STAND_IN
# (tests/ui/deploy_stand_in.cpp) stands in for NBRUpdate.exe on the share
# and for eventcreate.exe. Checks which runs the script starts, with which
# switches and logs, what it leaves in the event log, and its exit code.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
stand_in=$1
document=$2
export WINEPREFIX=$3
. "$here/tools/wine-env.sh"
wine_prepare_prefix
wine_start_server 30
loader=$(wine64_loader)

work=$(mktemp -d "${TMPDIR:-/tmp}/nbr-deploy-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
share=$(winpath "$work/share")
logs=$(winpath "$work/logs")
mkdir -p "$work/share" "$work/tools"
cp "$stand_in" "$work/share/NBRUpdate.exe"
cp "$stand_in" "$work/tools/eventcreate.exe"  # cmd looks in the current folder first

# The first bat block under the script's heading.
awk '/^## A Group Policy start-up script$/ { under = 1; next }
     under && /^## / { exit }
     under && /^```bat$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$document" >"$work/script.txt"
[ "$(grep -c '^set SRC=' "$work/script.txt")" = 1 ] && [ "$(grep -c '^set LOGS=' "$work/script.txt")" = 1 ] || {
  echo "no start-up script with one 'set SRC=' and one 'set LOGS=' in $document" >&2
  exit 1
}
sed -e "s|^set SRC=.*|set SRC=${share//\\/\\\\}|" -e "s|^set LOGS=.*|set LOGS=${logs//\\/\\\\}|" -e 's/$/\r/' \
  "$work/script.txt" >"$work/startup.bat"

pc=$(cd "$work/tools" && "$loader" cmd /c echo %COMPUTERNAME% | tr -d '\r')
failures=0

# run CASE CHECK UPDATE: runs the script with the program answering CHECK to
# /CHECK and UPDATE to the update; sets `code` and `calls` (one line each).
run() {
  rm -f "$work/calls.txt"
  touch "$work/calls.txt"
  code=0
  (cd "$work/tools" &&
    NBR_STAND_IN_CHECK=$2 NBR_STAND_IN_UPDATE=$3 NBR_STAND_IN_CALLS="$(winpath "$work/calls.txt")" \
      timeout -k 5 120 "$loader" cmd /c "$(winpath "$work/startup.bat")" </dev/null >"$work/out.txt" 2>&1) || code=$?
  mapfile -t calls <"$work/calls.txt"
}

fail() {
  echo "FAIL $1: $2" >&2
  printf '  call: %s\n' "${calls[@]}" >&2
  failures=$((failures + 1))
}

# The program's check and update as the stand-in records them, answering $1.
check_run() { echo "nbrupdate.exe $1|/VERYSILENT|/CHECK|/LOG=$logs\\$pc-check.log"; }
update_run() { echo "nbrupdate.exe $1|/VERYSILENT|/BACKUP|/LOG=$logs\\$pc.log"; }

# expect CASE EXIT PROGRAM_RUNS... -- TYPE ID TEXT...: the script ended with
# EXIT after exactly the program's runs PROGRAM_RUNS, then one event that
# eventcreate accepts, of TYPE and ID, whose description holds each TEXT
# (no event where TYPE is "none").
expect() {
  local name=$1 exit=$2
  shift 2
  local runs=()
  while [ "$1" != -- ]; do runs+=("$1"); shift; done
  shift
  local type=$1 id=${2:-}
  shift $(($# < 2 ? $# : 2))
  # Wine hands the batch file's exit code to Unix modulo 256.
  [ "$code" = $((exit % 256)) ] || fail "$name" "exit code $code, expected $exit"
  local want=${#runs[@]}
  [ "$type" = none ] || want=$((want + 1))
  [ ${#calls[@]} = "$want" ] || { fail "$name" "${#calls[@]} calls, expected $want"; return; }
  local i
  for i in "${!runs[@]}"; do
    [ "${calls[$i]}" = "${runs[$i]}" ] || fail "$name" "call $i is not: ${runs[$i]}"
  done
  [ "$type" = none ] && return
  local event=${calls[${#runs[@]}]}
  case "$event" in
    "eventcreate.exe 0|/L|APPLICATION|/SO|NBRUpdate|/T|$type|/ID|$id|/D|"*) ;;
    *) fail "$name" "the event is not an accepted $type with ID $id in the Application log, source NBRUpdate" ;;
  esac
  local text
  for text in "$@"; do
    [[ "$event" == *"$text"* ]] || fail "$name" "the event's text lacks: $text"
  done
}

run "nothing to do" 0 0
expect "nothing to do" 0 "$(check_run 0)" -- none
run "updated" 20 0
expect "updated" 0 "$(check_run 20)" "$(update_run 0)" -- INFORMATION 1 "$logs\\$pc.log"
for answer in 1 2 4 1618; do
  run "check answers $answer" "$answer" 0
  expect "check answers $answer" "$answer" "$(check_run "$answer")" -- ERROR 2 \
    "check" "exit code $answer" "$logs\\$pc-check.log"
done
for answer in 2 3 4 1618; do
  run "update answers $answer" 20 "$answer"
  expect "update answers $answer" "$answer" "$(check_run 20)" "$(update_run "$answer")" -- \
    ERROR 2 "update" "exit code $answer" "$logs\\$pc.log"
done
# The share without the program: nothing is started, and the event says so.
rm "$work/share/NBRUpdate.exe"
run "share unreachable" 0 0
expect "share unreachable" 1 -- ERROR 3 "$share\\NBRUpdate.exe"

if [ "$failures" -gt 0 ]; then
  echo "deploy_startup: $failures failures" >&2
  exit 1
fi
echo "deploy_startup: the start-up script of $(basename "$document") answered as expected in every case"
