#!/usr/bin/env bash
# make lint: the layout of src/ (clang-format), clang-tidy's checks (.clang-tidy) and the shape of
# src/ (scripts/check-shape.py). Usage: scripts/lint.sh BUILD-DIR [JOBS]; the build directory
# gives clang-tidy its compile commands.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
jobs="${2:-2}"
cd "$root"
mapfile -t sources < <(find src -name '*.cpp' -o -name '*.h' | sort)

echo "== layout (clang-format; make format puts it right)"
clang-format --dry-run --Werror "${sources[@]}"

echo "== clang-tidy"
# Every source file of src/ in the build's compile commands (the generated ones are in the
# build directory and left out). The compiler's warnings are the build's to report.
run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-error "^$root/src/" > "$build/clang-tidy.log" 2>&1 || {
  sed "s/\x1b\[[0-9;]*m//g" "$build/clang-tidy.log" | grep -E "warning:|error:" | sort -u >&2
  echo "clang-tidy found the above; the whole report is $build/clang-tidy.log" >&2
  exit 1
}

echo "== shape of src/"
python3 scripts/check-shape.py "$root"
echo "lint: clean"
