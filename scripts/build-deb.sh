#!/usr/bin/env bash
# make deb: builds lumora_VERSION-1_ARCH.deb with debhelper from the project's own CMake build.
# The source is copied into OUT/lumora-VERSION/ (default OUT: build-deb/), where the changelog
# is written with the version from CMakeLists.txt, the one place it lives; dpkg-buildpackage
# builds there, so that the work tree stays clean. Prints the path of the package.
# Usage: scripts/build-deb.sh [OUT] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-deb}"
jobs="${2:-2}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

version=$(sed -nE 's/^project\(lumora VERSION ([0-9][0-9.]*)[ )].*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "build-deb: no version in CMakeLists.txt's project()" >&2; exit 1; }
revision=1
source="$out/lumora-$version"

# The files of the project: the work tree without its build folders and its git data.
rm -rf "$source"
mkdir -p "$source"
tar -C "$root" --exclude=./.git --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$source" -xf -

# The changelog's date is the last commit's (or now, outside git), so that a package built
# again from the same commit is the same.
if epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then :; else epoch=$(date +%s); fi
cat >"$source/debian/changelog" <<CHANGELOG
lumora ($version-$revision) unstable; urgency=medium

  * Lumora $version.

 -- The Lumora developers <lumora@example.org>  $(LC_ALL=C date -u -R -d "@$epoch")
CHANGELOG

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f "$out/lumora_$version-${revision}_$arch.deb"
(cd "$source" && SOURCE_DATE_EPOCH=$epoch DEB_BUILD_OPTIONS="parallel=$jobs" \
   dpkg-buildpackage -b -us -uc >"$out/build.log" 2>&1) || {
  tail -40 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
echo "$out/lumora_$version-${revision}_$arch.deb"
