#!/usr/bin/env bash
# Takes the README's screenshots of the sample issue in xterm under Xvfb, in the exact VGA colours
# (xterm takes direct colour; COLORTERM=truecolor announces it).
# Usage: scripts/screenshots.sh [BUILD-DIR]   (writes docs/main-screen.png, article.png, help-screen.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
for tool in Xvfb xterm xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots need $tool" >&2; exit 1; }
done
reader="$build/lumora"
[ -x "$reader" ] || reader="$build/src/app/lumora"
[ -x "$reader" ] && [ -d "$build/demo-issue" ] || { echo "build the reader and the sample issue first (make build)" >&2; exit 1; }

# A private copy of the issue, so nothing the reader might write lands in the build tree.
work="$(mktemp -d)"
display=":$((100 + $$ % 400))"
cleanup() {
  [ -n "${xterm_pid:-}" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/demo-issue" "$work/issue"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work/issue" && exec xterm -title lumora-screenshot -fa 'DejaVu Sans Mono' -fs 13.5 -geometry 80x25 \
   -bg black -fg '#aaaaaa' -b 0 -bw 0 +sb -xrm 'XTerm*cursorBlink: false' \
   -e env TERM=xterm-256color COLORTERM=truecolor COMSPEC="$work/issue/KOMMANDO.PRG" "$reader") &
xterm_pid=$!
window="$(xdotool search --sync --name lumora-screenshot | head -1)"

# The reader draws within a few milliseconds; a second lets xterm show it and the clock tick.
shot() { sleep 1.2; import -window "$window" "$root/docs/$1"; echo "docs/$1"; }
# Typed through the XTEST extension into the focused window: xterm ignores synthetic key events.
key() { xdotool windowfocus --sync "$window" key --delay 50 "$@"; }

shot main-screen.png
key Right Return; sleep 0.5; key Next
shot article.png
key F1
shot help-screen.png
key Escape; sleep 0.3; key Escape
