#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when any is missing.
# As root it runs apt-get; otherwise it names the packages to install and stops. Without dpkg
# (not a Debian system) it checks nothing: CMake's own checks then name what is missing.
set -euo pipefail

if ! command -v dpkg-query >/dev/null; then
  echo "No dpkg-query here: the packages are not checked; CMake names anything missing." >&2
  exit 0
fi

# nasm assembles the DOS loader and the tests' DOS programs; dosbox runs DOS programs. On a
# terminal its pictures are drawn by libchafa in a library built against SDL 1.2's headers; the tests decode the sixels sent with libsixel.
packages=(cmake make g++ pkg-config nasm libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
          libvterm-dev clang libclang-rt-dev clang-tidy clang-format less dosbox libsdl1.2-dev libchafa-dev libsixel-dev
          # The terminal descriptions beyond the basic set: direct colour (xterm-direct, ...) and
          # the sixteen-colour types the reader switches to, with the emulators' own names.
          ncurses-term
          # Archives and disk images: libarchive, and the tools for what it cannot read.
          libarchive-dev libssl-dev unzip zip arj 7zip lhasa mtools
          # Export: the VGA font renderer, and the checks of the pages it writes.
          libansilove-dev tidy chromium
          # The site's text layer in a font of its own: DejaVu Sans Mono, cut to code page 437's
          # glyphs by fontTools; the browser test also runs with Noto Sans Mono as the machine's
          # monospace font.
          fonts-dejavu-core fonttools fonts-noto-mono
          # The Debian package: its build, its checks, and the fresh root its test installs into.
          debhelper dpkg-dev lintian mmdebstrap
          # The shell completion and its test.
          bash-completion)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js runs the browser tests and npm installs the site's DOS emulator. Where another build
# of Node.js (with its own npm) is there already, Debian's npm would conflict with it.
command -v npm >/dev/null || missing+=(nodejs npm)

if [ ${#missing[@]} -eq 0 ]; then
  :
elif [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  # Several builds on one machine may want packages at once: one installs, the others wait.
  exec 9>/var/lock/lumora-install-deps.lock
  flock 9
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "Lumora needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

# The DOS emulator for the browser that `lumora export --run-in-browser` puts into a site: the
# npm packages pinned by web/package-lock.json, installed again only when the lock file changed.
web="$(cd "$(dirname "$0")/.." && pwd)/web"
if [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  # Two builds of one work tree install one after the other.
  flock "$web/.install.lock" npm ci --prefix "$web" --no-audit --no-fund --loglevel=error
fi
