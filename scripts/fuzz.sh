#!/usr/bin/env bash
# Runs every fuzz target for a given number of seconds, starting from the corpus kept in
# tests/fuzz/corpus. New inputs go to BUILD/corpus/NAME, crashes to BUILD/artifacts/.
# Usage: scripts/fuzz.sh BUILD-DIR SECONDS  (FUZZ_TARGETS="archive" runs only the targets named)
set -euo pipefail
build="$1"
seconds="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$build/artifacts"
status=0
for name in ${FUZZ_TARGETS:-catalogue article colours check archive}; do
  work="$build/corpus/$name"
  mkdir -p "$work"
  echo "== ${name}_fuzz for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/${name}-" \
      "$work" "$root/tests/fuzz/corpus/$name" 2> "$build/${name}_fuzz.log"; then
    status=1
    echo "   FAILED: see $build/${name}_fuzz.log and $build/artifacts/" >&2
  fi
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$build/${name}_fuzz.log" | sed 's/^/   /' || true
done
exit $status
