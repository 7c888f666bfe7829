#!/usr/bin/env bash
# replay-crash-records.sh HOST_TREE RECORDS: checks natively, with the
# native tree's crash_replay, the crash records that the Windows tree's
# fault_tests wrote under Wine into the folder RECORDS, and removes them
# once they passed.
set -euo pipefail
replay=$1/tests/fault/crash_replay
if [ ! -x "$replay" ]; then
  echo "no $replay: build the native tree first (tools/build.sh native)" >&2
  exit 1
fi
NBR_CRASH_RECORDS=$2 "$replay" --gtest_brief=1
# Checked: the next run of fault_tests writes them anew.
rm -f "$2"/*.record
