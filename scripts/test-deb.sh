#!/usr/bin/env bash
# make test-deb: builds the Debian package, checks it with lintian, compares it with what
# `make install` lays out, and installs it with apt-get into a fresh Debian root made here
# (mmdebstrap), where scripts/test-deb-root.sh uses and removes it. Everything it makes lies in
# OUT (default build-deb/); the root is removed at the end.
# Usage: scripts/test-deb.sh [OUT] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-deb}"
jobs="${2:-2}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
step() { echo "== $*"; }

step "the package"
deb=$("$root/scripts/build-deb.sh" "$out" "$jobs")
echo "$deb"

step "lintian"
# No error and no warning; the informational tags are shown. Each override
# (debian/lumora.lintian-overrides) says why it is there.
if ! lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log" >&2
  echo "test-deb: lintian reports errors or warnings" >&2
  exit 1
fi
grep -v 'running with root privileges' "$out/lintian.log" || true

step "make install lays out the package's files"
# The same files in the same places, except what Debian adds (the copyright, its changelog, the
# lintian overrides) and its compression of manual pages and the README.
stage="$out/stage"
rm -rf "$stage"
make -C "$root" --no-print-directory install DESTDIR="$stage" PREFIX=/usr JOBS="$jobs" >"$out/install.log" 2>&1 \
  || { tail -20 "$out/install.log" >&2; exit 1; }
(cd "$stage" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\.||' | sort) >"$out/installed.list"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^/*$' \
  | grep -vxE '/usr/share/doc/lumora/(copyright|changelog\.Debian\.gz)|/usr/share/lintian(/overrides(/lumora)?)?' \
  | sed -E 's#^(/usr/share/man/.*|/usr/share/doc/lumora/README\.md)\.gz$#\1#' >"$out/package.all"
# Folders are in the package's list only; compare files and links.
while read -r path; do [ -d "$stage$path" ] || echo "$path"; done <"$out/package.all" | sort >"$out/package.list"
if ! diff -u "$out/package.list" "$out/installed.list"; then
  echo "test-deb: make install and the package differ (- package, + make install)" >&2
  exit 1
fi
echo "$(wc -l <"$out/installed.list") files, the same in both"

step "a fresh Debian root, the package installed with apt-get, used and removed"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
fresh="$out/root"
rm -rf "$fresh"
trap 'rm -rf "$fresh"' EXIT
version=$(dpkg-deb -f "$deb" Version)
# A DOS picture program for an issue of its own, which the export runs in DOSBox.
nasm -f bin -i "$root/tests/e2e/dos/" -o "$out/PICTURE.COM" "$root/tests/e2e/dos/picture.asm"
mmdebstrap --quiet --variant=apt --include=bash-completion "$suite" "$fresh"
unshare --mount --propagation private "$root/scripts/test-deb-root.sh" "$fresh" "$deb" "${version%-*}" "$out/PICTURE.COM"
echo "test-deb: all checks pass"
