#!/usr/bin/env bash
# Opens the sample issue in this terminal: the copy assembled in the build tree, with the issue's
# own command interpreter as COMSPEC. The reader writes LUMORA.CLR there, never into examples/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
issue="$build/demo-issue"
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "make demo needs a terminal: run it in an interactive shell of at least 80 x 25." >&2
  exit 1
fi
reader="$build/lumora"
[ -x "$reader" ] || reader="$build/src/app/lumora"
if [ ! -x "$reader" ] || [ ! -x "$issue/KOMMANDO.PRG" ]; then
  echo "The reader or the sample issue is not built yet: run make build first." >&2
  exit 1
fi
cd "$issue"
export COMSPEC="$issue/KOMMANDO.PRG"
exec "$reader"
