# Sourced by the release tests: `root`, the source tree; `dist`, the
# shipped program, which must be there; `fail`, which says what failed
# and marks the test failed (`failed`), then goes on.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dist=$root/dist/NBRUpdate.exe
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}
[ -f "$dist" ] || { echo "FAILED: no $dist (make dist builds it)" >&2; exit 1; }
