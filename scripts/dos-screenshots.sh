#!/usr/bin/env bash
# Takes the README's screenshots of DOS programs on the terminal in xterm under Xvfb, with no
# display for DOSBox: a text-mode program (shown as text) and a VGA picture (shown as sixels:
# xterm started as a VT340 says it has them when asked).
# Usage: scripts/dos-screenshots.sh [BUILD-DIR]
#   (writes docs/dos-text-on-the-terminal.png and docs/dos-picture-on-the-terminal.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
for tool in Xvfb xterm xdotool import dosbox; do
  command -v "$tool" >/dev/null || { echo "screenshots need $tool" >&2; exit 1; }
done
command="$build/lumora-command"
[ -x "$command" ] || command="$build/src/app/lumora-command"
programs="$build/tests/e2e/dos"
[ -x "$command" ] && [ -f "$programs/TEXT.COM" ] || { echo "build the reader and its tests first (make build)" >&2; exit 1; }

work="$(mktemp -d)"
display=":$((100 + $$ % 400))"
cleanup() {
  [ -n "${xterm_pid:-}" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$programs/TEXT.COM" "$programs/PICTURE.COM" "$work/"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# One program in a fresh xterm; DOSBox gets no display of its own (it draws on the terminal).
shoot() {
  local program="$1" picture="$2"
  (cd "$work" && DISPLAY="$display" exec xterm -title lumora-dos-screenshot -ti vt340 \
     -xrm 'XTerm*numColorRegisters: 256' \
     -fa 'DejaVu Sans Mono' -fs 13.5 -geometry 80x25 -bg black -fg '#aaaaaa' -b 0 -bw 0 +sb \
     -xrm 'XTerm*cursorBlink: false' \
     -e env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color COLORTERM=truecolor LUMORA_DOS_VIDEO=terminal \
        "$command" /C "$program") &
  xterm_pid=$!
  local window
  window="$(DISPLAY="$display" xdotool search --sync --name lumora-dos-screenshot | head -1)"
  # DOSBox starts in a fraction of a second; the way-out notice goes after three.
  sleep 4
  DISPLAY="$display" import -window "$window" "$root/docs/$picture"
  echo "docs/$picture"
  DISPLAY="$display" xdotool windowfocus --sync "$window" key q
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=""
}
shoot TEXT.COM dos-text-on-the-terminal.png
shoot PICTURE.COM dos-picture-on-the-terminal.png
