#!/usr/bin/env bash
# The installation: `cmake --install` of the build into a prefix of its own (a stand-in for
# /usr/local) lays out the programs, the helpers, the sample issue, the manual pages and the
# completion, and the installed reader finds its helpers and data there: it checks and exports
# the installed sample issue, also packed in a ZIP.
# Usage: install_layout_test.sh BUILD-DIR
set -uo pipefail
build=$(realpath "$1")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/usr/local
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

# What a user starts is in bin/; what the programs start is in libexec/lumora/.
expected_bin="lumora lumora-command"
got_bin=$(cd "$prefix/bin" && ls | tr '\n' ' ' | sed 's/ $//')
[[ $got_bin == "$expected_bin" ]] || fail "bin/ holds '$got_bin', expected '$expected_bin'"
for helper in lumora-export lumora-unpack; do
  [[ -x $prefix/libexec/lumora/$helper ]] || fail "no helper libexec/lumora/$helper"
done
for file in share/man/man1/lumora.1 share/man/man1/lumora-check.1 share/man/man1/lumora-command.1 \
            share/bash-completion/completions/lumora share/doc/lumora/README.md; do
  [[ -f $prefix/$file ]] || fail "no $file"
done

# The sample issue opens as it stands: its programs are reached through its own folder.
issue=$prefix/share/doc/lumora/examples/demo-issue
for program in BILD.PRG SPEL.PRG KOMMANDO.PRG; do
  [[ -L $issue/$program && -x $issue/$program && -f $(readlink -f "$issue/$program") ]] \
    || fail "the sample issue's $program is not a link to an installed program"
  [[ $(readlink "$issue/$program") != /* ]] || fail "the link $program is absolute"
done

# The installed reader finds the installed exporter, wherever the prefix lies.
cd "$work"
"$prefix/bin/lumora" check "$issue" >"$work/check.out" 2>&1 || fail "lumora check failed: $(cat "$work/check.out")"
grep -qx '0 errors, 0 warnings' "$work/check.out" || fail "lumora check said: $(tail -1 "$work/check.out")"
"$prefix/bin/lumora" export "$issue" --output "$work/site" >"$work/export.out" 2>&1 \
  || fail "lumora export failed: $(cat "$work/export.out")"
[[ -f $work/site/index.html ]] || fail "lumora export wrote no index.html"
# ... and the installed browser's emulator, where the build has it.
if [[ -d $build/site-emulator ]]; then
  "$prefix/bin/lumora" export "$issue" --output "$work/site-run" --run-in-browser >"$work/export-run.out" 2>&1 \
    || fail "lumora export --run-in-browser failed: $(cat "$work/export-run.out")"
  [[ -f $work/site-run/js-dos.js ]] || fail "lumora export --run-in-browser carries no emulator"
fi
# ... and the installed unpacking helper.
(cd "$issue" && zip -qr "$work/issue.zip" .)
"$prefix/bin/lumora" check "$work/issue.zip" >"$work/check-zip.out" 2>&1 \
  || fail "lumora check of a ZIP failed: $(cat "$work/check-zip.out")"

if [[ $failures -ne 0 ]]; then
  echo "$failures failed"
  exit 1
fi
echo "install layout: all checks pass"
