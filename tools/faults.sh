#!/usr/bin/env bash
# make faults: the fault campaign's exhaustive mode (every operation of each
# mode's run failed once with every error that applies to it) and several
# thousand seeded plans (a tenth of them again on the course whose names
# differ only in case), natively and under Wine through the Windows
# backend (the Windows test tree: win32 where 32-bit code runs natively,
# else win64). Each tree runs its three modes (update, /BACKUP, /UNDO) as
# three processes side by side. Prints the figures per kind of operation
# over both trees, each tree's time, and then
#   faults: N plans, N outcomes checked, N lost
# failing when anything was lost.
#   NBR_FAULT_PLANS  seeded plans in each tree (3000)
#   NBR_FAULT_SEED   their seed (the day's date)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/windows-tree.sh

plans=${NBR_FAULT_PLANS:-3000}
seed=${NBR_FAULT_SEED:-$(date +%Y%m%d)}
tree=$(windows_test_tree)
program=tests/fault/campaign/fault_campaign_run
modes=(update backup undo)

tools/build.sh native fault_campaign_run
tools/build.sh "$tree" fault_campaign_run
logs=build/faults
rm -rf "$logs"
mkdir -p "$logs"

# Natively the course goes on a memory file system, where a run's flushes
# cost nothing (the campaign checks the program's decisions, not the disk)
# and the batch's flush of the whole volume (syncfs) still runs.
memory=
[ -d /dev/shm ] && [ -w /dev/shm ] && memory=/dev/shm

# Runs one tree's modes side by side: campaign NAME COMMAND... (the
# campaign's arguments follow, with --modes added).
campaign() {
  local name=$1 started=$SECONDS pids=() mode
  shift
  for mode in "${modes[@]}"; do
    "$@" --modes "$mode" </dev/null 2>&1 | tr -d '\r' >"$logs/$name-$mode.log" &
    pids+=($!)
  done
  local status=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  printf '%-8s %5d s\n' "$name" $((SECONDS - started)) >>"$logs/times"
  return $status
}

args=(--exhaustive --seeded "$plans" --seed "$seed")
native_work=()
[ -z "$memory" ] || native_work=(--work "$memory")
echo "== native (seed $seed)"
campaign native "build/native/$program" "${args[@]}" "${native_work[@]}" || true
# Under Wine the course stays on the prefix's drive C: (its temporary
# folder), where the batch's flush of the whole volume is attempted (and
# fails, as Wine fails it, into a flush per file); on drive Z: it is not.
echo "== $tree under Wine (seed $seed)"
campaign "$tree" tools/wine-run.sh "$PWD/build/$tree/wineprefix" "build/$tree/$program.exe" "${args[@]}" || true
# The course whose names differ only in case (made on the Unix side under
# Wine): a tenth of the seeded plans on each tree.
names=(--course names --seeded $((plans / 10)) --seed "$seed")
echo "== the course whose names differ only in case, native and $tree under Wine"
campaign native-names "build/native/$program" "${names[@]}" "${native_work[@]}" || true
campaign "$tree-names" tools/wine-run.sh "$PWD/build/$tree/wineprefix" "build/$tree/$program.exe" "${names[@]}" || true

grep -h '^lost: ' "$logs"/*-*.log || true
echo "== per kind, both trees: operations in the runs without faults, those failed by a plan, the errors"
awk '
  /^faults: / { plans += $2; outcomes += $4; lost += $7; runs++ }
  /^kind / || /^plans whose/ || /^time:/ { next }
  NF == 5 && $5 ~ /^\(/ {
    kind = $1; operations[kind] += $2; failed[kind] += $3
    if (!(kind in order)) { order[kind] = ++kinds; name[kinds] = kind }
    list = $5; gsub(/[()]/, "", list); n = split(list, errors, ",")
    for (i = 1; i <= n; i++) if (errors[i] != "") seen[kind, errors[i]] = 1
  }
  END {
    n = split("112 5 32 33 2 3 29 30 21 64 short", known, " ")
    for (k = 1; k <= kinds; k++) {
      kind = name[k]; text = ""; count = 0
      for (e = 1; e <= n; e++) if ((kind, known[e]) in seen) text = text (count++ ? "," : "") known[e]
      printf "%-20s %10d %7d  %d (%s)\n", kind, operations[kind], failed[kind], count, text
    }
    if (runs != 12) { print "faults: a campaign process ended without its figures"; exit 1 }
    printf "faults: %d plans, %d outcomes checked, %d lost\n", plans, outcomes, lost
    exit (lost > 0)
  }' "$logs"/*-*.log >"$logs/total" || status=$?
cat "$logs/times"
cat "$logs/total"
exit "${status:-0}"
