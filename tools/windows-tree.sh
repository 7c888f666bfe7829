# Sourced. How this machine runs 32-bit Windows programs, and which Windows
# tree the tests use.
#   wine32_support          native: the kernel runs 32-bit processes;
#                           emulated: i386 ELF programs are registered with
#                             binfmt_misc to an emulator (qemu-i386), whose
#                             every start of a 32-bit program takes about a
#                             minute;
#                           none: the 32-bit Wine loader cannot run here.
#   windows_test_tree       win32 (the shipped 32-bit build) where 32-bit
#                           code runs natively, else win64: the same sources
#                           built for x86_64, for the bulk of the Windows tests.
#   wine_require_loader_for EXE: returns 1, saying why and how to fix it,
#                           when EXE is a 32-bit program that cannot run here
#                           (after tools/wine-env.sh, for pe_machine).

# Whether an enabled binfmt_misc entry hands i386 ELF programs to an emulator.
i386_elf_emulated() {
  local entry
  [ "$(cat /proc/sys/fs/binfmt_misc/status 2>/dev/null)" = enabled ] || return 1
  for entry in /proc/sys/fs/binfmt_misc/*; do
    case "$entry" in */status|*/register) continue ;; esac
    if grep -qx enabled "$entry" 2>/dev/null &&
       grep -qx 'magic 7f454c4601010100000000000000000002000300' "$entry" 2>/dev/null; then
      return 0
    fi
  done
  return 1
}

wine32_support() {
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo none
  elif i386_elf_emulated; then
    echo emulated
  else
    echo native
  fi
}

windows_test_tree() {
  if [ "$(wine32_support)" = native ]; then echo win32; else echo win64; fi
}

wine32_unsupported_message() {
  cat >&2 <<'TEXT'
The shipped program dist/NBRUpdate.exe is 32-bit, and this machine cannot
start 32-bit programs: its kernel runs none (no IA-32 emulation) and no
emulator is registered for them, so /usr/lib/wine/wine fails.
Fix: run tools/bootstrap.sh as root. It installs qemu-user and registers
i386 ELF programs with binfmt_misc to run under /usr/bin/qemu-i386.
TEXT
}

wine_require_loader_for() {
  if [ "$(pe_machine "$1")" = 014c ] && [ "$(wine32_support)" = none ]; then
    wine32_unsupported_message
    return 1
  fi
}
