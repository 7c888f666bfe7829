#!/usr/bin/env bash
# make bench: times the engine against peer tools on generated data and
# prints a table of ratios, the goals, then one summary line.
#
# This script builds, generates the data, prepares Wine and removes the
# data at the end; the cases, their timing and the report are
# nbr_bench_run's (bench/cases.h, bench/run.cpp, bench/report.cpp).
#
# Settings (environment): NBR_BENCH_ROUNDS (5), NBR_BENCH_SLOW_ROUNDS (3),
# NBR_BENCH_MIB (size of the big files, 256; 1024 with NBR_BENCH_LONG=1),
# NBR_BENCH_FILES (20000; 100000) and NBR_BENCH_FOLDERS (1000; 5000) for
# the tree, NBR_BENCH_WINDOWS_TREE (win64: the
# x86-64 build under 64-bit Wine, so that the figure is Wine's cost and not
# an emulator's where 32-bit programs run under emulation),
# NBR_BENCH_WINDOW_FILES (the tree sizes of the window's case, none; "2000
# 6000 20000" with NBR_BENCH_LONG=1), NBR_BENCH_CASES (a comma list of the cases to run, such as
# "durable-2000,course-durable-2000"; all but the long ones when empty),
# NBR_BENCH_LONG=1 (the long run: 1 GiB files, a tree of 100,000 files, and
# the long cases too: 20,000 files in one folder natively, 2,000 and 20,000
# under Wine, a course of 20,000 files, the window on 2,000, 6,000 and
# 20,000 files; most of an hour, or more, on a busy machine). Data lives under build/bench/data and is removed at
# the end; the table, the goals and the summary line stay in
# build/bench/table.md.
set -euo pipefail
trap 'echo "bench: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."

long=${NBR_BENCH_LONG:-0}
# The long run's sizes by default with NBR_BENCH_LONG=1; else sizes that let
# the whole benchmark finish within 10 minutes on a busy machine.
if [ "$long" = 1 ]; then
  mib=${NBR_BENCH_MIB:-1024}
  treeFiles=${NBR_BENCH_FILES:-100000}
  treeFolders=${NBR_BENCH_FOLDERS:-5000}
else
  mib=${NBR_BENCH_MIB:-256}
  treeFiles=${NBR_BENCH_FILES:-20000}
  treeFolders=${NBR_BENCH_FOLDERS:-1000}
fi
# The floor case's file stays below the system's dirty-page limit.
floorMib=$((mib < 256 ? mib : 256))

tools/build.sh native >/dev/null
bin=$PWD/build/native/bench
D=$PWD/build/bench/data
drv=$bin/nbr_bench
gen=$bin/nbr_bench_gen
table=$PWD/build/bench/table.md
rm -rf build/bench
mkdir -p "$D"
# (set -e also holds in the trap: a wineserver that is not running must not
# turn a finished run into a failure.)
trap 'rm -rf "$D"; if command -v wineserver >/dev/null && [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi' EXIT

need=$((mib * 5 + floorMib * 2 + 2048))
avail=$(df -Pm "$D" | awk 'NR == 2 { print $4 }')
if [ "$avail" -lt "$need" ]; then
  echo "bench: needs $need MiB free under build/, has $avail MiB (set NBR_BENCH_MIB lower)" >&2
  exit 1
fi

# The rows of the replacement table (from the engine's own table) and LF
# to CR LF, for the peers; sd's rows as texts (nbr_bench_run adds LF to CR LF).
{ "$drv" rows sed; echo 's/$/\r/'; } >"$D/rows.sed"
{ "$drv" rows perl; echo 's/\n/\r\n/;'; } >"$D/rows.pl"
"$drv" rows sd >"$D/rows.sd"

echo "bench: generating data (${mib} MiB files, a tree of $treeFiles files)" >&2
bytes=$((mib << 20))
"$gen" lines "$D/lines.js" "$bytes" 400
"$gen" lines "$D/check.js" $((16 << 20)) 400
"$gen" lines "$D/floor.js" $((floorMib << 20)) 400
"$gen" oneline "$D/oneline.js" "$bytes" 400
"$gen" oneline "$D/oneline-small.js" $((1 << 20)) 400
"$gen" nohit "$D/nohit.js" "$bytes"
"$gen" tree "$D/tree" "$treeFiles" "$treeFolders" 1
counts=(200 2000)
[ "$long" != 1 ] || counts+=(20000)
for n in "${counts[@]}"; do "$gen" files "$D/small$n" "$n" 8192; done
# Courses as the sample course lays them out: 7 files, then lessons of 10
# files each (7 pages, the lesson's script and list, a test folder's page).
for n in 2000 20000; do
  [ "$n" -le 2000 ] || [ "$long" = 1 ] || continue
  "$PWD/build/native/tools/coursegen/coursegen" "$D/course$n" $((n / 10)) 7 >/dev/null
done

# The Windows build of the same driver under Wine, when it builds.
wineSettings=()
tree=${NBR_BENCH_WINDOWS_TREE:-win64}
if tools/build.sh "$tree" >/dev/null 2>&1 && [ -f "build/$tree/bench/nbr_bench.exe" ]; then
  export WINEPREFIX=$PWD/build/$tree/wineprefix
  . tools/wine-env.sh
  wine_prepare_prefix
  wineserver -p
  wineSettings=(wine="$(wine_loader_for "build/$tree/bench/nbr_bench.exe")" wdrv="$PWD/build/$tree/bench/nbr_bench.exe"
                wine-tree="$tree")
fi

# The real window against the console driver on the same trees, both under
# Wine (tools/bench-window.sh); NBR_BENCH_WINDOW_FILES="" leaves it out.
windowDefault=""
[ "$long" != 1 ] || windowDefault="2000 6000 20000"
windowCounts=${NBR_BENCH_WINDOW_FILES-$windowDefault}
windowSettings=()
if [ -n "$windowCounts" ]; then
  echo "bench: timing the window on $windowCounts files" >&2
  # shellcheck disable=SC2086
  tools/bench-window.sh $windowCounts >"$D/window.txt"
  windowSettings=(window="$D/window.txt")
fi

"$bin/nbr_bench_run" data="$D" drv="$drv" noflush="$bin/libnbr_noflush.so" chunk-kib="$("$drv" chunk)" floor-mib="$floorMib" \
  rounds="${NBR_BENCH_ROUNDS:-5}" slow-rounds="${NBR_BENCH_SLOW_ROUNDS:-3}" mib="$mib" files="$treeFiles" \
  cases="${NBR_BENCH_CASES:-}" long="$long" "${wineSettings[@]}" "${windowSettings[@]}" >"$table"
echo
cat "$table"
tail -n 1 "$table" >"$table.summary"
