#!/usr/bin/env bash
# `make release` after `make dist`: release.sh [DIR] signs DIR/NBRUpdate.exe
# (dist/ unless given) when a certificate is given, then writes
# DIR/SHA256SUMS for the bytes that ship, signed or not.
#   NBR_SIGN_PFX            the code-signing certificate and its key (PKCS#12)
#   NBR_SIGN_PASSWORD_FILE  a file whose first line is the PFX's password
#   NBR_SIGN_TIMESTAMP_URL  optional: a time-stamping authority (RFC 3161),
#                           so that the signature still holds once the
#                           certificate has expired
# Authenticode with SHA-256, by osslsigncode. The password goes to it only
# by the file's name (-readpass): never on a command line, where any user
# of the machine sees it, nor in the output.
set -euo pipefail
# Names given relative to the folder that it starts in.
absolute() { [ -z "$1" ] || realpath -m -- "$1"; }
pfx=$(absolute "${NBR_SIGN_PFX:-}")
password=$(absolute "${NBR_SIGN_PASSWORD_FILE:-}")
dir=$(absolute "${1:-}")
cd "$(dirname "$0")/.."
dir=${dir:-dist}
exe=$dir/NBRUpdate.exe

fail() {
  echo "release: $*" >&2
  exit 1
}

[ -f "$exe" ] || fail "no $exe (make dist builds it)"
# The program carries the last commit's date; changes since cannot be
# rebuilt from any commit.
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "release: warning: the source has changes that are not committed: no commit rebuilds this program"
fi
if [ -z "$pfx" ] && [ -z "$password" ]; then
  echo "release: $exe is unsigned (no certificate: NBR_SIGN_PFX and NBR_SIGN_PASSWORD_FILE name none)"
else
  # Half a certificate is a mistake, never an unsigned release.
  [ -n "$pfx" ] && [ -n "$password" ] || fail "give both NBR_SIGN_PFX and NBR_SIGN_PASSWORD_FILE, or neither"
  [ -r "$pfx" ] || fail "cannot read the certificate NBR_SIGN_PFX=$pfx"
  [ -r "$password" ] || fail "cannot read the password file NBR_SIGN_PASSWORD_FILE=$password"
  command -v osslsigncode >/dev/null || fail "osslsigncode is missing (tools/bootstrap.sh installs it)"
  timestamp=()
  [ -z "${NBR_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$NBR_SIGN_TIMESTAMP_URL")
  signed=$exe.signed
  rm -f "$signed"
  if ! output=$(osslsigncode sign -pkcs12 "$pfx" -readpass "$password" -h sha256 -n NBRUpdate \
                  "${timestamp[@]}" -in "$exe" -out "$signed" 2>&1); then
    rm -f "$signed"
    echo "$output" >&2
    fail "signing $exe failed"
  fi
  mv -f "$signed" "$exe"
  echo "release: $exe signed (Authenticode, SHA-256) with $pfx${timestamp:+, time-stamped by $NBR_SIGN_TIMESTAMP_URL}"
fi
# After the signature, of the signed bytes.
(cd "$dir" && sha256sum NBRUpdate.exe >SHA256SUMS.new && mv -f SHA256SUMS.new SHA256SUMS)
echo "release: $dir/SHA256SUMS: $(cat "$dir/SHA256SUMS")"
