#!/usr/bin/env bash
# Installs what the build, the tests and `make run` need on a Debian machine.
# Idempotent: when everything is present it checks and returns without touching apt.
set -euo pipefail

packages=(
  cmake make g++ clang
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  googletest locales
  wine wine32:i386 wine64
  xvfb x11-utils xdotool imagemagick fonts-ipafont-gothic
  fonts-wine  # Marlett: the title bar's buttons (without it, letters)
  osslsigncode openssl  # make release signs; its test makes certificates
  hyperfine ripgrep e2fsprogs sd time
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The fuzzing runtime (libFuzzer, the sanitizers) of the clang installed,
# whichever release it comes from: Debian packages it as libclang-rt-N-dev
# for clang N (from clang 14 on; before, libclang-common-N-dev held it,
# which clang brings).
clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
clang_runtime=libclang-rt-$clang_major-dev
if [ -n "$clang_major" ] && ! installed "$clang_runtime" && apt-cache show "$clang_runtime" >/dev/null 2>&1; then
  echo "bootstrap: installing $clang_runtime"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$clang_runtime" >/dev/null
fi

# Wine needs a real Japanese UTF-8 locale to use code page 932 and to keep
# non-ASCII file names intact.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "bootstrap: generating ja_JP.UTF-8"
  if [ -w /etc/locale.gen ] || [ -n "$sudo" ]; then
    $sudo sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
fi

# The shipped program is 32-bit. Where this kernel runs no 32-bit processes
# (its IA-32 emulation is switched off), qemu-user runs them: i386 ELF
# programs, the 32-bit Wine loader among them, are registered with
# binfmt_misc to /usr/bin/qemu-i386 (the magic and mask of Debian's entry).
# Not kept across a reboot: this step registers it again.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  if ! dpkg-query -W -f='${Status}' qemu-user 2>/dev/null | grep -q '^install ok installed$'; then
    echo "bootstrap: this kernel runs no 32-bit programs: installing qemu-user"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends qemu-user >/dev/null
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  if [ ! -e "$binfmt/register" ]; then
    $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
  fi
  if [ -e "$binfmt/qemu-i386" ]; then
    echo 1 | $sudo tee "$binfmt/qemu-i386" >/dev/null
  else
    echo "bootstrap: registering i386 ELF programs with binfmt_misc to run under /usr/bin/qemu-i386"
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:' |
      $sudo tee "$binfmt/register" >/dev/null
  fi
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "bootstrap: the 32-bit Wine loader still does not run (see $binfmt/qemu-i386)" >&2
    exit 1
  fi
fi
