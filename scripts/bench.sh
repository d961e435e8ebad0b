#!/usr/bin/env bash
# Runs every benchmark of a Release build and writes the side-by-side table to bench/RESULTS.md.
# Usage: scripts/bench.sh BUILD-DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
echo "== micro benchmarks"
"$build/bench/catalogue_bench" --benchmark_min_time=0.2
"$build/bench/viewer_bench" --benchmark_min_time=0.2
"$build/bench/names_bench" --benchmark_min_time=0.2
echo "== random-key soak, a million keys"
"$build/bench/soak_bench"
echo "== lumora beside less"
"$build/bench/terminal_bench" "$build/lumora" "$root/bench/RESULTS.md"
echo "== an issue from its archive or image, beside unpacking it by hand"
"$build/bench/archive_bench" "$build/lumora" "$root/bench/archive.md"
echo "== lumora check on a full issue"
"$build/bench/check_bench" "$build/lumora" "$root/bench/check.md"
echo "== lumora export"
"$build/bench/export_bench" "$build/lumora" "$build/demo-issue" "$root/bench/export.md"
echo "== lumora export with DOS pictures"
"$build/bench/export_dos_bench" "$build/lumora" "$build/demo-issue" "$build/tests/e2e/dos/PICTURE.COM" \
  "$build/tests/e2e/dos/MOVING.COM" "$root/bench/export-dos.md"
echo "== a DOS picture on the terminal"
"$build/bench/dos_video_bench" "$build/lumora" "$build/tests/e2e/dos/PICTURE.COM" "$build/tests/e2e/dos/MOVING.COM" \
  "$root/bench/dos-video.md"
