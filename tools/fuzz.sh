#!/usr/bin/env bash
# Runs the fuzz targets for a bounded time: fuzz.sh [SECONDS] (default 60).
# New inputs go to build/fuzz/corpus; the small hand-made seeds in
# fuzz/corpus are only read. A failing input is kept under build/fuzz/ and
# its name printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
tools/build.sh fuzz >/dev/null
mkdir -p build/fuzz/corpus build/fuzz/artifacts
# The dictionary: the table's texts and the bytes the converter decides on.
build/fuzz/fuzz/stream_dict >build/fuzz/stream.dict
echo "== fuzz: stream_fuzzer for ${seconds} s"
build/fuzz/fuzz/stream_fuzzer build/fuzz/corpus fuzz/corpus \
  -dict=build/fuzz/stream.dict -max_len=4096 -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ \
  >build/fuzz/stream_fuzzer.log 2>&1 || {
  tail -n 40 build/fuzz/stream_fuzzer.log >&2
  echo "fuzz: stream_fuzzer failed; the input is in build/fuzz/artifacts/" >&2
  exit 1
}
grep -E '^#[0-9]+[[:space:]]+DONE' build/fuzz/stream_fuzzer.log | tail -n 1
