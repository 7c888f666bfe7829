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
  echo "== time of each part"
  printf '%s\n' "${times[@]}"
  printf '%-40s %5d s\n' "total" "$SECONDS"
}

run_ctest() {
  local dir=$1
  shift
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@"
}

# Background work, ended at the exit when a failure comes first.
background=()
end_background() {
  local pid
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ ${#background[@]} -eq 0 ] || WINEPREFIX=$NBR_WINE_TEMPLATE wineserver -k 2>/dev/null || true
}
trap 'end_background; report_times' EXIT

# Waits for background work `pid`, whose output went to `log`; fails with
# that output when it failed.
wait_for() {
  local pid=$1 log=$2 what=$3 status=0
  wait "$pid" || status=$?
  background=("${background[@]/$pid}")
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "FAILED: $what (exit $status)" >&2
    exit 1
  fi
}

# Every test prefix but the first run's is a copy of one made here, beside
# the builds: where 32-bit code runs emulated, making it takes minutes.
export NBR_WINE_TEMPLATE=$PWD/build/wineprefix-template
mkdir -p build
WINEPREFIX=$PWD/build/$tree/wineprefix bash -c '. tools/wine-env.sh && wine_prepare_prefix' \
  </dev/null >build/wineprefix-template.log 2>&1 &
prefix_maker=$!
background+=("$prefix_maker")

first_run=
if [ "$tree" = win32 ]; then
  tools/build.sh win32
  tools/build.sh dist  # the shipped program
  part_done "build win32 and dist"
else
  # Where 32-bit code runs emulated, the 32-bit tree gives only the shipped
  # program, its fault build (which the x86-64 tree's shipped-labelled fault
  # test starts) and the sample-course generator that `make run` takes, first:
  # the first `make run` on a fresh prefix, which there takes many minutes,
  # then runs beside all the rest.
  tools/build.sh win32 NBRUpdate NBRUpdate_fault coursegen
  tools/build.sh dist
  tools/build.sh "$tree" run_window_driver  # the driver of make run's window there
  part_done "build the shipped program"
  NBR_RUN_DRIVER=build/$tree/tests/ui/run_window_driver.exe \
    timeout -k 10 2400 tests/ui/e2e/first-run.sh "$PWD/build/first-run/wineprefix" \
    </dev/null >build/first-run.log 2>&1 &
  first_run=$!
  background+=("$first_run")
fi

tools/build.sh native
part_done "build native"
run_ctest build/native
part_done "tests native"
tools/build.sh asan
part_done "build asan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan
part_done "tests asan"

if [ "$tree" != win32 ]; then
  tools/build.sh "$tree"
  part_done "build $tree"
fi
wait_for "$prefix_maker" build/wineprefix-template.log "making the Wine prefix"
part_done "Wine prefixes (the rest of their making)"
if [ -n "$first_run" ]; then
  run_ctest "build/$tree" -E '^run_first_time$'  # it runs beside
else
  run_ctest "build/$tree"
fi
part_done "tests $tree (shipped program: dist/NBRUpdate.exe)"

# Differential fuzzing of the streaming converter, bounded; `make fuzz` runs longer.
tools/fuzz.sh 60
part_done "fuzz"

if [ -n "$first_run" ]; then
  wait_for "$first_run" build/first-run.log "the first make run on a fresh prefix"
  tail -n 3 build/first-run.log
  part_done "first make run (beside the rest, its end)"
fi
