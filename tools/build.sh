#!/usr/bin/env bash
# Configures and builds one tree: build.sh native|asan|win32|win64|fuzz|dist
# [TARGET...] (only those targets, when named)
#   native  GCC, for fast tests and benchmarks        -> build/native
#   asan    GCC with AddressSanitizer and UBSan      -> build/asan
#   win32   mingw-w64 i686: the shipped program      -> build/win32
#   win64   mingw-w64 x86_64: Windows tests on hosts that run no 32-bit code
#   fuzz    clang with libFuzzer                     -> build/fuzz
#   dist    copies the shipped program to dist/NBRUpdate.exe
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$1
shift
targets=("$@")
jobs=$(nproc)

configure() {
  local dir=$1
  shift
  mkdir -p build
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1; then
      cat "$dir.configure.log" >&2
      rm -f "$dir/CMakeCache.txt"
      exit 1
    fi
  fi
}

case "$tree" in
  native) configure build/native ;;
  asan)   configure build/asan -DNBR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" ;;
  win32)  configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ;;
  win64)  configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake ;;
  fuzz)   configure build/fuzz -DNBR_FUZZ=ON -DNBR_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ ;;
  dist)
    cmake --build build/win32 --target NBRUpdate -j "$jobs"
    mkdir -p dist
    cp build/win32/ui/NBRUpdate.exe dist/NBRUpdate.exe
    echo "dist/NBRUpdate.exe"
    exit 0 ;;
  *) echo "unknown tree: $tree" >&2; exit 2 ;;
esac
# A target named on its own is known only once the tree's build files are
# regenerated after a change to the CMakeLists, which a whole build does
# by itself.
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "build/$tree" --target cmake_check_build_system >/dev/null
fi
cmake --build "build/$tree" -j "$jobs" ${targets[@]:+--target "${targets[@]}"}
