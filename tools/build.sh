#!/usr/bin/env bash
# Configures and builds one tree: build.sh native|asan|win32|win64|fuzz|dist
# [TARGET...] (only those targets, when named)
#   native  GCC, for fast tests and benchmarks        -> build/native
#   asan    GCC with AddressSanitizer and UBSan      -> build/asan
#   win32   mingw-w64 i686: the shipped program      -> build/win32
#   win64   mingw-w64 x86_64: Windows tests on hosts that run no 32-bit code
#   fuzz    clang with libFuzzer                     -> build/fuzz
#   dist    the shipped program, stripped, to dist/NBRUpdate.exe (the same
#           bytes from every build of one commit: tools/source-date-epoch.sh)
# NBR_BUILD_JOBS: the build's jobs (the processors' count unless given).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$1
shift
targets=("$@")
jobs=${NBR_BUILD_JOBS:-$(nproc)}

# Prints the time stamp of the PE header of the Windows program $1.
pe_timestamp() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j$((offset + 8)) -N4 "$1" | tr -d ' '
}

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
    # The same bytes from every build of one source: the linker and strip
    # write SOURCE_DATE_EPOCH as the PE header's time stamp (and the
    # checksum follows), and nothing else of the build's place or time
    # reaches the program. One linked at another time is linked again.
    exe=build/win32/ui/NBRUpdate.exe
    SOURCE_DATE_EPOCH=$(tools/source-date-epoch.sh)
    export SOURCE_DATE_EPOCH
    if [ -f "$exe" ] && [ "$(pe_timestamp "$exe")" != "$SOURCE_DATE_EPOCH" ]; then
      rm -f "$exe"
    fi
    cmake --build build/win32 --target NBRUpdate -j "$jobs"
    # Shipped without the runtime's DWARF sections and the symbol table;
    # build/dist/NBRUpdate.exe keeps them, at the same addresses, for a
    # crash's address.
    strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' build/win32/CMakeCache.txt)
    mkdir -p dist build/dist
    cp "$exe" build/dist/NBRUpdate.exe
    "$strip" -o dist/NBRUpdate.exe.new "$exe"
    mv -f dist/NBRUpdate.exe.new dist/NBRUpdate.exe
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
