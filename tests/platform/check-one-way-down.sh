#!/usr/bin/env bash
# The table of file operations is the only way down to a backend
# (platform/file_table.h): check-one-way-down.sh SOURCE_DIR fails, naming
# the line, where
#   - a file but the table and the backends includes platform/backend.h;
#   - a file above the backends names the backend's classes otherwise than
#     as the calls that FileTable::Perform hands to an operation
#     ("const Backend& os");
#   - the program's code above the backends makes a file system call of
#     its own.
set -uo pipefail
cd "$1" || exit 2
status=0
fail() {
  echo "around the table of file operations: $1" >&2
  status=1
}

backends='^platform/(posix|win32)/'
table='^platform/(backend\.h|file_table\.h|file_seam\.cpp)$'
sources=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.inc' 2>/dev/null ||
          find . -name '*.cpp' -o -name '*.h')
sources=$(printf '%s\n' "$sources" | sed 's|^\./||' | grep -v '^build/')

while IFS= read -r hit; do
  file=${hit%%:*}
  [[ $file =~ $backends || $file == platform/file_table.h ]] || fail "$hit"
done < <(printf '%s\n' "$sources" | xargs grep -n '#include "platform/backend.h"' /dev/null)

while IFS= read -r hit; do
  file=${hit%%:*}
  [[ $file =~ $backends || $file =~ $table ]] && continue
  text=${hit#*:*:}
  text=${text//const Backend& os/}
  [[ $text =~ (^|[^A-Za-z_])Backend(Calls)?([^A-Za-z_]|$) ]] && fail "$hit"
done < <(printf '%s\n' "$sources" | grep -E '^(engine|install|ui|vcl|platform|tests|bench|tools|fuzz)/' |
         xargs grep -nE '(^|[^A-Za-z_])Backend(Calls)?([^A-Za-z_]|$)' /dev/null)

# The file system's calls, as the backends make them. vcl/standard_error.cpp
# writes to the standard error, no file.
calls='CreateFile[AW]?|DeleteFile[AW]?|MoveFile(Ex)?[AW]?|ReplaceFile[AW]?|CopyFile[AW]?|SetFileAttributes[AW]?'
calls+='|GetFileAttributes(Ex)?[AW]?|CreateDirectory[AW]?|RemoveDirectory[AW]?|FindFirstFile[AW]?|ReadFile|WriteFile'
calls+='|FlushFileBuffers|open|openat|creat|unlink|unlinkat|rename|renameat2?|link|linkat|mkdir|mkdirat|rmdir'
calls+='|fsync|fdatasync|syncfs|chmod|fchmodat|fopen|_wfopen'
while IFS= read -r hit; do
  file=${hit%%:*}
  text=${hit#*:*:}
  [[ $file == vcl/standard_error.cpp ]] && continue
  text=${text%%//*}
  [[ $text =~ (^|[^A-Za-z_.\>:])(::)?($calls)[[:space:]]*\( ]] && fail "$hit"
done < <(printf '%s\n' "$sources" | grep -E '^(engine|install|ui|vcl|platform)/' | grep -Ev "$backends" |
         xargs grep -nE "(^|[^A-Za-z_.>:])(::)?($calls)[[:space:]]*\(" /dev/null)

[ $status -eq 0 ] && echo "the table of file operations is the only way down"
exit $status
