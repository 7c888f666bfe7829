#!/usr/bin/env bash
# signed.sh WORK PREFIX EXE COURSEGEN: make release (tools/release.sh) on a
# copy of dist/NBRUpdate.exe, without a certificate and with a throw-away
# one made here (a certificate authority and its code-signing
# certificate). Fails unless the unsigned release says so in one line; the
# signed one verifies against that authority and no other, fails once any
# one byte of it changes, carries its SHA-256 in SHA256SUMS, is the
# unsigned program with the signature attached, and was made without the
# password on a command line or in the output; and unless the signed
# program, started once under Wine in PREFIX, answers as EXE (this tree's
# unsigned build of the same sources) does: the same exit code and log of
# /VERYSILENT /CHECK on a course that COURSEGEN writes.
set -euo pipefail
work=$1
prefix=$2
exe=$3
coursegen=$4
. "$(dirname "$0")/release-test.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The throw-away authority, its code-signing certificate in a PFX whose
# password is in a file, and a second authority that signed nothing.
authority() {
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 -subj "/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}
authority ca "NBRUpdate test authority"
authority other "NBRUpdate other authority"
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=NBRUpdate test signer" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile signer.ext \
  -out signer.pem 2>/dev/null
password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
echo "$password" >password
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -passout file:password -out signer.pfx

# Every start of osslsigncode, its arguments recorded, then the real one.
real_signer=$(command -v osslsigncode)
mkdir spy
cat >spy/osslsigncode <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/signer-arguments"
exec "$real_signer" "\$@"
EOF
chmod +x spy/osslsigncode

# Runs tools/release.sh on a fresh copy of dist in folder $1, with the
# environment given after it; its output in $1.out, its status in $1.status.
release() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cp "$dist" "$dir/NBRUpdate.exe"
  local status=0
  env -u NBR_SIGN_PFX -u NBR_SIGN_PASSWORD_FILE -u NBR_SIGN_TIMESTAMP_URL PATH="$work/spy:$PATH" "$@" \
    "$root/tools/release.sh" "$dir" >"$dir.out" 2>&1 || status=$?
  echo "$status" >"$dir.status"
}
sha() { sha256sum <"$1" | cut -d' ' -f1; }
unsigned=$(sha "$dist")

release bare
if [ "$(cat bare.status)" != 0 ] || [ "$(grep -ci 'unsigned' bare.out)" != 1 ] || [ ! -f bare/SHA256SUMS ]; then
  fail "without a certificate: not one line saying the release is unsigned, and its sums: $(cat bare.out)"
elif [ "$(cat bare/SHA256SUMS)" != "$unsigned  NBRUpdate.exe" ]; then
  fail "without a certificate: SHA256SUMS is not the program's: $(cat bare/SHA256SUMS)"
fi

# A certificate given by halves, or a wrong password: an error, and the
# program left as it was, never shipped unsigned as if signed.
echo "not the password" >wrong-password
release half NBR_SIGN_PFX=signer.pfx
release wrong NBR_SIGN_PFX=signer.pfx NBR_SIGN_PASSWORD_FILE=wrong-password
for case in half wrong; do
  if [ "$(cat $case.status)" = 0 ] || [ "$(sha $case/NBRUpdate.exe)" != "$unsigned" ] || [ -e $case/SHA256SUMS ]; then
    fail "$case certificate: did not fail, or changed the program, or wrote sums: $(cat $case.out)"
  fi
done

release signed NBR_SIGN_PFX=signer.pfx NBR_SIGN_PASSWORD_FILE=password
program=signed/NBRUpdate.exe
[ "$(cat signed.status)" = 0 ] || fail "make release with a certificate failed: $(cat signed.out)"
cat signed.out
[ "$(sha $program)" != "$unsigned" ] || fail "$program is not signed"
(cd signed && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS is not for the signed program"
if grep -qF "$password" signed.out half.out wrong.out signer-arguments; then
  fail "the password is in the output or on osslsigncode's command line"
fi
osslsigncode verify -CAfile ca.pem -in "$program" >verify.out 2>&1 ||
  fail "the signature does not verify against its authority: $(tail -n 5 verify.out)"
grep -q 'Message digest algorithm *: SHA256' verify.out || fail "the program's digest is not SHA-256"
if osslsigncode verify -CAfile other.pem -in "$program" >/dev/null 2>&1; then
  fail "the signature verifies against an authority that did not sign it"
fi

# One changed byte anywhere in what the signature covers: the header's
# time stamp, the first byte of code, the last byte before the signature.
header=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
code=$(i686-w64-mingw32-objdump -h "$program" | awk '$2 == ".text" { print $6 }')
for offset in $((header + 8)) $((16#$code)) $(($(stat -c %s "$dist") - 1)); do
  cp "$program" changed.exe
  byte=$(od -An -tu1 -j"$offset" -N1 changed.exe | tr -d ' ')
  printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of=changed.exe bs=1 seek="$offset" conv=notrunc status=none
  if osslsigncode verify -CAfile ca.pem -in changed.exe >/dev/null 2>&1; then
    fail "the signature still verifies with the byte at $offset changed"
  fi
done

# The rebuilt program with the release's signature attached is the
# release (the check that a signed release is this source's build).
osslsigncode extract-signature -in "$program" -out signature.der >/dev/null
osslsigncode attach-signature -sigin signature.der -CAfile ca.pem -in "$dist" -out attached.exe >/dev/null ||
  fail "the signature does not attach to the unsigned program"
[ "$(sha attached.exe)" = "$(sha $program)" ] || fail "the unsigned program with the signature attached is not the release"

# The signed program, started once, answers as the unsigned build.
windows_path() { echo "Z:${1//\//\\}"; }
# run NAME PROGRAM ARGS...: prints its exit code; its output in NAME.run.
run() {
  local name=$1 status=0
  shift
  "$root/tests/ui/with-xvfb.sh" "$prefix" 900 "$@" </dev/null >"$name.run" 2>&1 || status=$?
  echo "$status"
}
course=$(windows_path "$work/course")
[ "$(run course "$coursegen" "$course")" = 0 ] || fail "coursegen did not write the course: $(cat course.run)"
reference=$(run unsigned "$exe" /VERYSILENT /CHECK "/DIR=$course" "/LOG=$(windows_path "$work/unsigned.log")")
answer=$(run signed "$work/$program" /VERYSILENT /CHECK "/DIR=$course" "/LOG=$(windows_path "$work/signed.log")")
echo "/VERYSILENT /CHECK: $exe $reference, the signed program $answer"
[ "$reference" = 20 ] || fail "the unsigned build answered $reference, not 20 (the update is needed)"
[ "$answer" = "$reference" ] || fail "the signed program answered $answer, the unsigned build $reference"
cmp -s unsigned.log signed.log || fail "the logs differ: $(diff unsigned.log signed.log | head -n 6)"
exit "$failed"
