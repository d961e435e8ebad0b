#!/usr/bin/env bash
# Opens the sample issue in this terminal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
issue="$root/examples/demo-issue"
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "make demo needs a terminal: run it in an interactive shell of at least 80 x 25." >&2
  exit 1
fi
cd "$issue"
exec "$root/build/lumora"
