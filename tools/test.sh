#!/usr/bin/env bash
# Builds every tree and runs every suite: native, sanitizers, Windows under
# Wine (code page 932), fuzzing. Fails when any test fails, and before any
# when this machine cannot start the shipped 32-bit program: every run works
# the real 32-bit window (dist/NBRUpdate.exe). Where 32-bit code runs only
# emulated, the Windows suites run on the x86-64 tree, whose end-to-end test
# then also drives dist/NBRUpdate.exe, and so does the first `make run`.
# Prints the time of each part at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/windows-tree.sh

support=$(wine32_support)
if [ "$support" = none ]; then
  wine32_unsupported_message
  exit 1
fi
tree=$(windows_test_tree)
case "$support" in
  native)   echo "== path: 32-bit programs run natively: the Windows suites on build/win32, the shipped program itself" ;;
  emulated) echo "== path: 32-bit programs run emulated (qemu-i386 by binfmt_misc, a minute a start): the Windows suites on build/win64, the shipped program on its one-thread paths" ;;
esac

times=()
part_started=$SECONDS
part_done() {
  times+=("$(printf '%-40s %5d s' "$1" $((SECONDS - part_started)))")
  part_started=$SECONDS
}
report_times() {
  if [ -n "${prefix_maker:-}" ] && kill "$prefix_maker" 2>/dev/null; then  # a failure came first
    WINEPREFIX=$NBR_WINE_TEMPLATE wineserver -k 2>/dev/null || true
  fi
  echo "== time of each part"
  printf '%s\n' "${times[@]}"
  printf '%-40s %5d s\n' "total" "$SECONDS"
}
trap report_times EXIT

run_ctest() {
  local dir=$1
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

# Every test prefix but the first run's is a copy of one made here, beside
# the builds: where 32-bit code runs emulated, making it takes minutes.
export NBR_WINE_TEMPLATE=$PWD/build/wineprefix-template
mkdir -p build
WINEPREFIX=$PWD/build/$tree/wineprefix bash -c '. tools/wine-env.sh && wine_prepare_prefix' \
  </dev/null >build/wineprefix-template.log 2>&1 &
prefix_maker=$!

tools/build.sh native
part_done "build native"
run_ctest build/native
part_done "tests native"
tools/build.sh asan
part_done "build asan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan
part_done "tests asan"

# Where 32-bit code runs emulated, the 32-bit tree gives only the shipped
# program and the sample-course generator that `make run` takes.
if [ "$tree" = win32 ]; then
  tools/build.sh win32
else
  tools/build.sh win32 NBRUpdate coursegen
fi
tools/build.sh dist  # the shipped program
part_done "build win32 and dist"
if [ "$tree" != win32 ]; then
  tools/build.sh "$tree"
  part_done "build $tree"
fi
made=0
wait "$prefix_maker" || made=$?
prefix_maker=
if [ "$made" -ne 0 ]; then
  cat build/wineprefix-template.log >&2
  echo "the Wine prefix could not be made" >&2
  exit 1
fi
part_done "Wine prefixes (the rest of their making)"
run_ctest "build/$tree"
part_done "tests $tree (shipped program: dist/NBRUpdate.exe)"

# Differential fuzzing of the streaming converter, bounded; `make fuzz` runs longer.
tools/fuzz.sh 60
part_done "fuzz"
