# Sourced: sets up the environment for running Windows programs under Wine
# with the Japanese ANSI code page 932. Expects WINEPREFIX to be set.
export LC_ALL=ja_JP.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Prints the machine field of a Windows executable's PE header, in hex:
# 8664 for x86-64, 014c for i386.
pe_machine() {
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}

# Prints the 64-bit Wine loader, which also runs the prefix's tools
# (wineboot, reg) where the 32-bit one may run only emulated.
wine64_loader() {
  command -v wine64 || echo /usr/lib/wine/wine64
}

# Picks the Wine loader for a Windows executable: 64-bit or 32-bit.
wine_loader_for() {
  if [ "$(pe_machine "$1")" = "8664" ]; then
    wine64_loader
  else
    command -v wine
  fi
}

# Starts the prefix's wineserver and its services unless they run, detached
# and with their output going nowhere. The first Wine program started in a
# prefix starts the server and the prefix's services (services.exe,
# winedevice.exe, plugplay.exe, rpcss.exe ...), which take that program's
# standard output and error as their own and keep them open until the
# server ends: after every other Wine program of the prefix. A test runner
# that waits for the end of a test's output (ctest does) would then wait
# for the prefix's other tests, however long they run. SECONDS: how long
# the server stays after its last program ends (a session ended by force
# leaves nothing for longer); none: until wine_stop_server.
wine_start_server() {
  if wineserver "-p${1:-}" </dev/null >/dev/null 2>&1; then  # else (2) one runs already
    "$(wine64_loader)" cmd /c exit </dev/null >/dev/null 2>&1 || true  # starts the services
  fi
}

# Ends the prefix's wineserver and its programs.
wine_stop_server() {
  wineserver -k 2>/dev/null || true
}

# Copies the prefix FROM to TO. The system folders' files, nine tenths of a
# prefix (1.2 of 1.3 GB) and only ever read, are hard links to FROM's;
# everything else is a copy of its own.
wine_copy_prefix() {
  local from=$1 to=$2
  cp -al "$from" "$to"
  find "$to" -type f ! -path "$to/drive_c/windows/system32/*" ! -path "$to/drive_c/windows/syswow64/*" \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}

# Creates the prefix once, with unmanaged windows so that a closed box does
# not stall without a window manager. About 15 s; minutes where 32-bit code
# runs emulated, as wineboot then sets up the prefix's 32-bit side under the
# emulator. So when NBR_WINE_TEMPLATE names a folder (tools/test.sh sets it),
# the prefix is made there once and copied.
wine_prepare_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ -n "${NBR_WINE_TEMPLATE:-}" ] && [ "$WINEPREFIX" != "$NBR_WINE_TEMPLATE" ]; then
    (
      flock 9
      if [ ! -f "$WINEPREFIX/.nbr-ready" ]; then
        WINEPREFIX=$NBR_WINE_TEMPLATE NBR_WINE_TEMPLATE= wine_prepare_prefix
        rm -rf "$WINEPREFIX"
        wine_copy_prefix "$NBR_WINE_TEMPLATE" "$WINEPREFIX"
      fi
    ) 9>"$WINEPREFIX.lock"
    return
  fi
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$WINEPREFIX/.nbr-ready" ]; then
      local loader
      loader=$(wine64_loader)
      [ -x "$loader" ] || loader=$(command -v wine)
      "$loader" wineboot -i >/dev/null 2>&1
      "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.nbr-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}
