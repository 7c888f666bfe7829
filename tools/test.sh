#!/usr/bin/env bash
# Builds every tree and runs every suite: native, sanitizers, Windows under
# Wine (code page 932). Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/windows-tree.sh

run_ctest() {
  local dir=$1
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

tools/build.sh native
run_ctest build/native
tools/build.sh asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan

tools/build.sh win32
tools/build.sh dist  # the shipped program, whose resources the window tests read
tree=$(windows_test_tree)
[ "$tree" = win32 ] || tools/build.sh "$tree"
WINEPREFIX=$PWD/build/$tree/wineprefix bash -c '. tools/wine-env.sh && wine_prepare_prefix'
run_ctest "build/$tree"

# Differential fuzzing of the streaming converter, bounded; `make fuzz` runs longer.
tools/fuzz.sh 60
