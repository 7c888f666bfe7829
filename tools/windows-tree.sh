# Sourced. windows_test_tree prints the Windows tree that Wine can run here:
# win32 (the shipped 32-bit build) when this kernel runs 32-bit processes,
# else win64, the same sources built for x86_64, run by 64-bit Wine.
windows_test_tree() {
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo win32; else echo win64; fi
}
