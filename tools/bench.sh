#!/usr/bin/env bash
# make bench: times the engine against peer tools on generated data and
# prints a table of ratios, then one summary line.
#
# Every case runs its commands side by side: several rounds, the order
# rotated each round, each run after an untimed preparation and a sync;
# the table gives the median and the fastest run, and the peak resident
# memory of the command (of its largest process, for a pipeline). Slow
# peers (sed, perl, sd) run in the first rounds only.
#
# Settings (environment): NBR_BENCH_ROUNDS (5), NBR_BENCH_SLOW_ROUNDS (3),
# NBR_BENCH_MIB (size of the big files, 1024), NBR_BENCH_FILES (100000) and
# NBR_BENCH_FOLDERS (5000) for the tree, NBR_BENCH_WINDOWS_TREE (win64: the
# x86-64 build under 64-bit Wine, so that the figure is Wine's cost and not
# an emulator's where 32-bit programs run under emulation),
# NBR_BENCH_WINDOW_FILES (the tree sizes of the window's case, "2000 6000
# 20000"; empty: none). Data lives under build/bench/data and is removed at
# the end; the table, the goals and the summary line stay in
# build/bench/table.md.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${NBR_BENCH_ROUNDS:-5}
slowRounds=${NBR_BENCH_SLOW_ROUNDS:-3}
mib=${NBR_BENCH_MIB:-1024}
treeFiles=${NBR_BENCH_FILES:-100000}
treeFolders=${NBR_BENCH_FOLDERS:-5000}
smallFiles=2000

tools/build.sh native >/dev/null
bin=$PWD/build/native/bench
export D=$PWD/build/bench/data DRV=$bin/nbr_bench NOFLUSH=$bin/libnbr_noflush.so
export P1='indexOf("\\")' P2='lastIndexOf("\\")'
timer=$bin/nbr_bench_time
gen=$bin/nbr_bench_gen
results=$PWD/build/bench/results.txt
plan=$PWD/build/bench/plan.txt
table=$PWD/build/bench/table.md
rm -rf build/bench
mkdir -p "$D"
# (set -e also holds in the trap: a wineserver that is not running must not
# turn a finished run into a failure.)
trap 'rm -rf "$D"; if command -v wineserver >/dev/null && [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi' EXIT

need=$((mib * 5 + 2048))
avail=$(df -Pm "$D" | awk 'NR == 2 { print $4 }')
if [ "$avail" -lt "$need" ]; then
  echo "bench: needs $need MiB free under build/, has $avail MiB (set NBR_BENCH_MIB lower)" >&2
  exit 1
fi

# The rows of the replacement table (from the engine's own table) and LF
# to CR LF, for the peers.
{ "$DRV" rows sed; echo 's/$/\r/'; } >"$D/rows.sed"
{ "$DRV" rows perl; echo 's/\n/\r\n/;'; } >"$D/rows.pl"
sdRows="$("$DRV" rows sd) | sd '\n' '\r\n'"

# bench_case CASE PREPARE RUN...: times each RUN (LABEL=COMMAND) in every
# round; a LABEL beginning with "~" is a slow peer.
bench_case() {
  local name=$1 prepare=$2
  shift 2
  local commands=("$@") n=$# r k i label cmd wall kib status
  printf 'bench: %-12s' "$name" >&2
  for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < n; k++)); do
      i=$(((k + r) % n))
      label=${commands[i]%%=*}
      cmd=${commands[i]#*=}
      if [[ $label == "~"* ]]; then
        ((r < slowRounds)) || continue
        label=${label#\~}
      fi
      bash -c "$prepare"
      sync
      read -r wall kib status < <("$timer" "$cmd")
      if [ "$status" != 0 ]; then
        echo >&2
        echo "bench: '$cmd' ended with status $status" >&2
        exit 1
      fi
      echo "$name|$label|$wall|$kib" >>"$results"
    done
    printf '.' >&2
  done
  echo >&2
}

# row CASE TITLE LABEL REFLABEL: one line of the table, which the reporter
# (bench/report.cpp) fills in from the results.
row() { echo "row|$1|$2|$3|$4" >>"$plan"; }

echo "bench: generating data (${mib} MiB files, a tree of $treeFiles files)" >&2
bytes=$((mib << 20))
"$gen" lines "$D/lines.js" "$bytes" 400
"$gen" lines "$D/check.js" $((16 << 20)) 400
"$gen" oneline "$D/oneline.js" "$bytes" 400
"$gen" oneline "$D/oneline-small.js" $((1 << 20)) 400
"$gen" nohit "$D/nohit.js" "$bytes"

# Our output is the peers' output (16 MiB sample).
"$DRV" convert "$D/check.js" "$D/check.nbr"
sed -f "$D/rows.sed" "$D/check.js" >"$D/check.sed"
perl -p "$D/rows.pl" "$D/check.js" >"$D/check.perl"
bash -c "$sdRows" <"$D/check.js" >"$D/check.sd"
for peer in sed perl sd; do
  cmp -s "$D/check.nbr" "$D/check.$peer" || { echo "bench: $peer converts differently" >&2; exit 1; }
done

: >"$plan"

convert_case() {  # convert_case CASE FILE TITLE
  local c=$1 f=$2
  bench_case "$c" "rm -f \"\$D/out\" \"\$D/work_v1_0_0.js\"; ln -f \"$f\" \"\$D/work.js\"" \
    "nbr update=\$DRV update \"\$D/work.js\"" \
    "nbr update, no flush=LD_PRELOAD=\$NOFLUSH \$DRV update \"\$D/work.js\"" \
    "nbr convert=\$DRV convert \"$f\" \"\$D/out\"" \
    "cat=cat \"$f\" > \"\$D/out\"" \
    "cp=cp --reflink=never \"$f\" \"\$D/out\"" \
    "dd=dd if=\"$f\" of=\"\$D/out\" bs=256K status=none" \
    "dd, flushed=dd if=\"$f\" of=\"\$D/out\" bs=1M conv=fsync status=none" \
    "~sed=sed -f \"\$D/rows.sed\" \"$f\" > \"\$D/out\"" \
    "~perl=perl -p \"\$D/rows.pl\" \"$f\" > \"\$D/out\"" \
    "~sd=$sdRows < \"$f\" > \"\$D/out\""
  for l in "nbr update" "nbr update, no flush" "nbr convert" cp dd "dd, flushed" sed perl sd; do
    row "$c" "$3" "$l" cat
  done
}
convert_case convert "$D/lines.js" "convert one file, ${mib} MiB lines"
convert_case oneline "$D/oneline.js" "convert, no line breaks, ${mib} MiB"
rm -f "$D/lines.js" "$D/out" "$D/work.js"

bench_case detect ":" \
  "nbr detect=\$DRV detect \"\$D/nohit.js\" > \"\$D/count\"" \
  "nbr detect, mapped=\$DRV detect-mapped \"\$D/nohit.js\" > \"\$D/count\"" \
  "cat=cat \"\$D/nohit.js\" > /dev/null" \
  "grep=grep -c -F -e \"\$P1\" -e \"\$P2\" \"\$D/nohit.js\" > \"\$D/count\"; test \$? -le 1" \
  "rg=rg -c -F -e \"\$P1\" -e \"\$P2\" \"\$D/nohit.js\" > \"\$D/count\"; test \$? -le 1"
for l in "nbr detect" "nbr detect, mapped" grep rg; do row detect "detect, no hit, ${mib} MiB" "$l" cat; done
rm -f "$D/nohit.js"

bench_case memory "rm -f \"\$D/work_v1_0_0.js\" \"\$D/small_v1_0_0.js\"; ln -f \"\$D/oneline.js\" \"\$D/work.js\"; ln -f \"\$D/oneline-small.js\" \"\$D/small.js\"" \
  "nbr update, 1 MiB line=\$DRV update \"\$D/small.js\"" \
  "nbr update, ${mib} MiB line=\$DRV update \"\$D/work.js\""
for l in "nbr update, 1 MiB line" "nbr update, ${mib} MiB line"; do row memory "memory, one line" "$l" "nbr update, 1 MiB line"; done
rm -f "$D/oneline.js" "$D/work.js"

echo "bench: generating the tree" >&2
"$gen" tree "$D/tree" "$treeFiles" "$treeFolders" 1
"$gen" files "$D/small" "$smallFiles" 8192
hits="--include=*.js --include=*.htm -e \"\$P1\" -e \"\$P2\""
bench_case walk ":" \
  "nbr walk=\$DRV walk \"\$D/tree\" > \"\$D/list\"" \
  "find=find \"\$D/tree\" -type f \\( -iname '*.js' -o -iname '*.htm' \\) > \"\$D/list\"" \
  "grep -rlF=grep -rlF $hits \"\$D/tree\" > \"\$D/list\"; test \$? -le 1"
for l in "nbr walk" "grep -rlF"; do row walk "walk ${treeFiles} files" "$l" find; done

bench_case tree "rm -rf \"\$D/work\"; cp -al \"\$D/tree\" \"\$D/work\"" \
  "nbr run=\$DRV run \"\$D/work\" > \"\$D/log\"" \
  "nbr run, no flush=LD_PRELOAD=\$NOFLUSH \$DRV run \"\$D/work\" > \"\$D/log\"" \
  "grep -rlF + sed -i=grep -rlF $hits \"\$D/work\" | xargs -r sed -i -f \"\$D/rows.sed\""
for l in "nbr run" "nbr run, no flush"; do row tree "update the tree" "$l" "grep -rlF + sed -i"; done
grep -q '^1000 converted, 0 failed' "$D/log" || [ "$treeFiles" != 100000 ] || {
  echo "bench: the tree run logged: $(cat "$D/log")" >&2; exit 1; }
rm -rf "$D/tree" "$D/work"

bench_case durability "rm -rf \"\$D/work\"; cp -al \"\$D/small\" \"\$D/work\"" \
  "nbr run=\$DRV run \"\$D/work\" > \"\$D/log\"" \
  "nbr run, no flush=LD_PRELOAD=\$NOFLUSH \$DRV run \"\$D/work\" > \"\$D/log\""
row durability "$smallFiles files of 8 KiB" "nbr run" "nbr run, no flush"
echo "set|files|$smallFiles" >>"$plan"
rm -rf "$D/small" "$D/work"

# The Windows build of the same driver under Wine, against the native one:
# the window has no command line, so the console driver stands in for it.
tree=${NBR_BENCH_WINDOWS_TREE:-win64}
if tools/build.sh "$tree" >/dev/null 2>&1 && [ -f "build/$tree/bench/nbr_bench.exe" ]; then
  export WINEPREFIX=$PWD/build/$tree/wineprefix
  . tools/wine-env.sh
  wine_prepare_prefix
  export WINE WDRV
  WINE=$(wine_loader_for "build/$tree/bench/nbr_bench.exe")
  WDRV=$PWD/build/$tree/bench/nbr_bench.exe
  wineserver -p
  "$gen" lines "$D/lines.js" "$bytes" 400
  winLines="Z:$(echo "$D/lines.js" | tr / '\\')"
  winOut="Z:$(echo "$D/out" | tr / '\\')"
  bench_case wine "rm -f \"\$D/out\"" \
    "nbr convert=\$DRV convert \"\$D/lines.js\" \"\$D/out\"" \
    "nbr convert, Windows build under Wine=\"\$WINE\" \"\$WDRV\" convert '$winLines' '$winOut'" \
    "Wine start-up alone=\"\$WINE\" \"\$WDRV\" noop"
  for l in "nbr convert, Windows build under Wine" "Wine start-up alone"; do
    row wine "convert one file, ${mib} MiB, Windows build ($tree)" "$l" "nbr convert"
  done
  wineserver -k || true
  rm -f "$D/lines.js" "$D/out"
  echo "set|wine|$tree" >>"$plan"
fi

# The real window against the console driver on the same trees, both under
# Wine (tools/bench-window.sh); NBR_BENCH_WINDOW_FILES="" leaves it out.
windowCounts=${NBR_BENCH_WINDOW_FILES-2000 6000 20000}
windowRows=
if [ -n "$windowCounts" ]; then
  echo "bench: timing the window on $windowCounts files" >&2
  # shellcheck disable=SC2086
  windowRows=$(tools/bench-window.sh $windowCounts)
fi

# The table, the goals and the summary line (kept last).
"$bin/nbr_bench_report" "$results" "$plan" >"$table"
if [ -n "$windowRows" ]; then
  {
    head -n -1 "$table"
    printf '\n| case | command | window s | console s | ratio |\n|---|---|---|---|---|\n%s\n\n' "$windowRows"
    tail -n 1 "$table"
  } >"$table.new"
  mv "$table.new" "$table"
fi
echo
cat "$table"
tail -n 1 "$table" >"$table.summary"
