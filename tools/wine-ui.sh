# Sourced, after tools/wine-env.sh: what running the window under Wine needs.
#   wine_prepare_ui_prefix   wine_prepare_prefix, then Japanese font replacements
#                            and Marlett
#   start_xvfb / stop_xvfb   a private Xvfb on a free display (sets DISPLAY, XVFB_PID)
#   start_wine_session       start_xvfb, and at the script's exit its own
#                            on_exit (when it defines one), the prefix's Wine
#                            processes ended and the display stopped (start
#                            the server with wine_start_server once the
#                            prefix is prepared)

# The window asks for Tahoma, whose Japanese glyphs come by font linking from
# MS UI Gothic, and for ＭＳ ゴシック; Wine has neither, so without these
# replacements it picks a fixed-pitch bitmap font for the whole window.
wine_prepare_ui_prefix() {
  wine_prepare_prefix
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.nbr-fonts" ]; then
      local loader key=HKCU\\Software\\Wine\\Fonts\\Replacements pair
      loader=$(wine64_loader)
      for pair in "MS UI Gothic=IPAPGothic" "ＭＳ ゴシック=IPAGothic" "MS Gothic=IPAGothic" \
                  "ＭＳ Ｐゴシック=IPAPGothic" "MS PGothic=IPAPGothic"; do
        "$loader" reg add "$key" /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
      done
      wineserver -w
      touch "$WINEPREFIX/.nbr-fonts"
    fi
    # Wine draws the title bar's buttons with glyphs of Marlett (without
    # it, letters: the close box an "r"). This Wine reads no font of its
    # own data folder (fonts-wine's), only those of the prefix's Fonts.
    local fonts=$WINEPREFIX/drive_c/windows/Fonts marlett=/usr/share/wine/fonts/marlett.ttf
    if [ -f "$marlett" ] && [ ! -f "$fonts/marlett.ttf" ]; then
      mkdir -p "$fonts"
      cp "$marlett" "$fonts/marlett.ttf"
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Starts Xvfb on a display number that it picks itself (-displayfd), so that
# parallel runs never collide. Waits at most 10 s for it.
start_xvfb() {
  local file
  file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  if [ ! -s "$file" ]; then
    rm -f "$file"
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=:$(head -n1 "$file")
  export DISPLAY XVFB_PID
  rm -f "$file"
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# Takes the script's EXIT trap: a script that needs more clean-up defines
# on_exit, which runs first.
start_wine_session() {
  start_xvfb
  trap end_wine_session EXIT
}

end_wine_session() {
  if declare -F on_exit >/dev/null; then on_exit || true; fi
  wine_stop_server
  stop_xvfb
}
