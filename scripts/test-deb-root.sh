#!/usr/bin/env bash
# The part of make test-deb in the fresh Debian root: installs the package with apt-get, opens
# the installed sample issue in a pseudo-terminal (tmux), runs lumora check and lumora export on
# it, completes `lumora ch<TAB>` in an interactive bash, removes the package and looks for
# anything of it left. It mounts the root's /proc and /dev, so it runs in a mount namespace of
# its own (unshare --mount), whose mounts end with it.
# Usage: unshare --mount --propagation private scripts/test-deb-root.sh ROOT PACKAGE.deb VERSION
#        DOS-PICTURE.COM
set -euo pipefail
fresh=$1
deb=$2
version=$3
dos_picture=$4
name=$(basename "$deb")
issue=/usr/share/doc/lumora/examples/demo-issue
# Each pane has a server of its own: a server being killed may still answer a new session.
panes=0
socket="lumora-deb-$$-$panes"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
in_root() { chroot "$fresh" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

# Waits up to 10 s for the pane to show `text`; prints the screen when it does not.
wait_for() {
  local text=$1 i
  for ((i = 0; i < 100; i++)); do
    tmux_ capture-pane -p | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "the screen never showed '$text'; it shows:"
  tmux_ capture-pane -p >&2
  return 1
}
# Starts `command` (run in the root) in a new 80 x 25 pane; the pane stays when it ends.
start_pane() {
  tmux_ kill-server 2>/dev/null || true
  panes=$((panes + 1))
  socket="lumora-deb-$$-$panes"
  # One row more for tmux's status line.
  LANG=C.UTF-8 tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 26 \
    "chroot '$fresh' env -i PATH=/usr/bin:/bin HOME=/root TERM=xterm-256color LANG=C.UTF-8 $1"
  tmux_ set-option -g remain-on-exit on
}

mount -t proc proc "$fresh/proc"
mount --rbind /dev "$fresh/dev"
cp /etc/resolv.conf "$fresh/etc/resolv.conf"

echo "-- apt-get install ./$name"
cp "$deb" "$fresh/tmp/$name"
in_root sh -c "apt-get update -q && cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$name" \
  >"$fresh/tmp/install.log" 2>&1 || { cat "$fresh/tmp/install.log" >&2; exit 1; }
rm "$fresh/tmp/$name"
for recommended in dosbox 7zip lhasa; do
  in_root dpkg-query -W -f='${db:Status-Status}\n' "$recommended" 2>/dev/null | grep -qx installed \
    || fail "the recommended $recommended was not installed with it"
done
in_root dpkg-query -L lumora >"$fresh/tmp/lumora.files"

echo "-- lumora --version"
got=$(in_root lumora --version)
[ "$got" = "lumora $version" ] || fail "lumora --version says '$got'; the package is $version"

echo "-- the installed sample issue in a terminal"
# The shell waits after the reader, so that the pane shows what the reader left.
start_pane "sh -c 'lumora $issue; echo \$? >/tmp/reader.status; read _'"
if wait_for "GLIMT · Tidningen på diskett · Nummer 3" && wait_for "Karin Vallmo"; then
  tmux_ send-keys Escape
  wait_for "ESC för att avsluta"
  tmux_ send-keys Escape
  for ((i = 0; i < 100; i++)); do [ -s "$fresh/tmp/reader.status" ] && break; sleep 0.1; done
  [ "$(cat "$fresh/tmp/reader.status" 2>/dev/null)" = 0 ] || fail "the reader did not end with 0"
  [ "$(tmux_ capture-pane -p | head -1)" = "Lumora - Version $version." ] \
    || { fail "the reader did not leave its banner:"; tmux_ capture-pane -p >&2; }
fi

echo "-- lumora check and lumora export"
in_root lumora check "$issue" >"$fresh/tmp/check.out" 2>&1 || fail "lumora check: $(cat "$fresh/tmp/check.out")"
grep -qx '0 errors, 0 warnings' "$fresh/tmp/check.out" || fail "lumora check said: $(tail -1 "$fresh/tmp/check.out")"
in_root lumora export "$issue" --output /tmp/site >"$fresh/tmp/export.out" 2>&1 \
  || fail "lumora export: $(cat "$fresh/tmp/export.out")"
[ -f "$fresh/tmp/site/index.html" ] || fail "lumora export wrote no index.html"
# A DOS picture's screen, taken from DOSBox (recommended, so installed) through the library the
# programs load into it.
mkdir -p "$fresh/tmp/dos-issue"
cp "$dos_picture" "$fresh/tmp/dos-issue/PICTURE.COM"
printf 'DOS\r\nA\r\n[END]\r\nBild\r\nPICTURE.COM\r\n1\r\n2\r\n' >"$fresh/tmp/dos-issue/LUMORA.CFG"
printf 'Laddar\r\n' >"$fresh/tmp/dos-issue/LOADING.NOW"
in_root lumora export /tmp/dos-issue --output /tmp/dos-site >"$fresh/tmp/export-dos.out" 2>&1 \
  || fail "lumora export of a DOS picture: $(cat "$fresh/tmp/export-dos.out")"
[ -f "$fresh/tmp/dos-site/entry-001-dos.png" ] || fail "lumora export took no DOS screen: $(cat "$fresh/tmp/export-dos.out")"
# The helpers and the data are found where the package put them: the unpacking helper for a
# ZIP (made here, outside the root), the browser's emulator for a site that runs the programs.
(cd "$fresh$issue" && zip -qr "$fresh/tmp/issue.zip" .)
in_root lumora check /tmp/issue.zip >"$fresh/tmp/check-zip.out" 2>&1 || fail "lumora check of a ZIP: $(cat "$fresh/tmp/check-zip.out")"
if [ -d "$fresh/usr/share/lumora/site-emulator" ]; then
  in_root lumora export "$issue" --output /tmp/site-run --run-in-browser >"$fresh/tmp/export-run.out" 2>&1 \
    || fail "lumora export --run-in-browser: $(cat "$fresh/tmp/export-run.out")"
  [ -f "$fresh/tmp/site-run/js-dos.js" ] || fail "lumora export --run-in-browser carries no emulator"
fi

echo "-- lumora ch<TAB> in bash"
mkdir -p "$fresh/tmp/empty"
start_pane "bash --login -i"
wait_for "#" && {
  tmux_ send-keys "cd /tmp/empty" Enter "lumora ch" Tab
  wait_for "# lumora check" || true
}
tmux_ kill-server 2>/dev/null || true

echo "-- apt-get remove lumora"
in_root sh -c "DEBIAN_FRONTEND=noninteractive apt-get remove -y -q lumora" >"$fresh/tmp/remove.log" 2>&1 \
  || { cat "$fresh/tmp/remove.log" >&2; exit 1; }
status=$(in_root dpkg-query -W -f='${db:Status-Status}' lumora 2>/dev/null || echo not-installed)
[ "$status" = not-installed ] || fail "after the removal dpkg says lumora is '$status'"
while read -r path; do
  [ -e "$fresh$path" ] || [ -L "$fresh$path" ] || continue
  if [ ! -d "$fresh$path" ] || [[ $path == *lumora* ]]; then fail "left after the removal: $path"; fi
done <"$fresh/tmp/lumora.files"
left=$(cd "$fresh" && find . -xdev -iname '*lumora*' ! -path './tmp/*' ! -path './proc/*')
[ -z "$left" ] || fail "left after the removal: $left"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "-- in the fresh root: all checks pass"
