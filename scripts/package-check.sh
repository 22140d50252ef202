#!/usr/bin/env bash
# Checks the Debian package as a player's machine meets it: builds it, validates the desktop
# entry, the metadata and the package itself, installs it over an older version and again over
# itself, plays one hole headless on the installed course through the installed launcher,
# removes and purges it, and looks for anything of it left outside the player's folder.
# Installs system-wide: run as root (CI) or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

bash scripts/package.sh
version=$(sed -n 's/^project(Glenbrassie VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="$PWD/build/glenbrassie_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "package-check: $deb was not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

# What the package ships, as it ships it.
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work"/tree/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/tree/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error --tag-display-limit 0 "$deb"
icon=$(sed -n 's/^Icon=//p' "$work"/tree/usr/share/applications/*.desktop)
for size in 16 32 48 64 128 256; do
  [ -f "$work/tree/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
    fail "no ${size}x${size} icon $icon.png"
done

# An older version of the same package, with a file the newer one no longer has, made from
# this one: an upgrade must take the old file away and keep the player's files.
old="$work/glenbrassie_0.9_${arch}.deb"
dpkg-deb -R "$deb" "$work/old"
sed -i 's/^Version: .*/Version: 0.9/' "$work/old/DEBIAN/control"
echo "left over from 0.9" >"$work/old/usr/share/games/glenbrassie/course/OLD.TXT"
(cd "$work/old" && md5sum usr/share/games/glenbrassie/course/OLD.TXT >>DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/old" "$old" >/dev/null

apt() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Use-Pty=0 \
    -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get $* failed"; }
}
installed() { dpkg-query -W -f='${Status} ${Version}' glenbrassie 2>/dev/null || true; }

# One check at a time on a shared machine: each installs and removes the same package.
exec 9>/tmp/glenbrassie-package-check.lock
flock 9
if [ -n "$(installed)" ]; then
  echo "package-check: removing the glenbrassie already installed"
  $sudo dpkg --purge glenbrassie >/dev/null
fi

# What of the package's paths the machine had before: folders shared with other packages.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's#/$##; s#^$#/#' | sort >"$work/paths"
while IFS= read -r path; do
  if [ -e "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/before"

# The player: a home of their own, with a stored game and club values of their own.
player="$work/player"
export HOME="$player" XDG_DATA_HOME="$player/.local/share" XDG_CONFIG_HOME="$player/.config"
data="$XDG_DATA_HOME/glenbrassie"
mkdir -p "$data/drive-c"
echo "the player's stored game" >"$data/drive-c/CONTINUE.GME"
echo "the player's snapshot" >"$data/hold.dat"
(cd "$data" && md5sum drive-c/CONTINUE.GME hold.dat) >"$work/player.md5"

play_one_hole() {
  rm -rf "$work/dump"
  local status=0
  /usr/games/glenbrassie-play --headless --clock 10:00:30 \
    --keys /usr/share/doc/glenbrassie/examples/one-hole.keys --dump "$work/dump" \
    >"$work/play.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/play.log" >&2; fail "the round ended with status $status ($1)"; }
  grep -q "We hope you enjoyed Glenbrassie" "$work/dump/final.txt" ||
    fail "the round did not reach the farewell ($1)"
  (cd "$data" && md5sum --quiet -c "$work/player.md5") || fail "the player's files changed ($1)"
}

# The window, from the installed module, on a display of its own and without a sound card (as
# on CI): the same hole to the farewell, and on the terminal no ALSA lines, at most one line
# saying there is no sound.
play_in_a_window() {
  local status=0
  xvfb-run -a /usr/games/glenbrassie-play --clock 10:00:30 \
    --keys /usr/share/doc/glenbrassie/examples/one-hole.keys >"$work/window.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/window.log" >&2; fail "the window's round ended with status $status"; }
  ! grep -q "ALSA lib" "$work/window.log" || { cat "$work/window.log" >&2; fail "ALSA's lines on the terminal"; }
  [ "$(grep -c . "$work/window.log")" -le 1 ] || { cat "$work/window.log" >&2; fail "more than one line on the terminal"; }
}

apt install -y "$old"
case "$(installed)" in *"install ok installed 0.9") ;; *) fail "0.9 is not installed" ;; esac

# The upgrade by the README's own commands, run as they stand there (only the architecture
# follows this machine): a command that names the wrong file fails here.
readme_commands=$(awk '/^\*\*Installing\.\*\*/ { found = 1 } found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' README.md)
[ -n "$readme_commands" ] || fail "the README has no install commands"
readme_commands=${readme_commands//_amd64.deb/_${arch}.deb}
if ! command -v sudo >/dev/null; then
  [ "$(id -u)" -eq 0 ] || fail "the README's commands need sudo"
  sudo() { "$@"; }
  export -f sudo
fi
DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$readme_commands" </dev/null >"$work/readme.log" 2>&1 ||
  { cat "$work/readme.log" >&2; fail "the README's install commands failed"; }
case "$(installed)" in
  *"install ok installed $version") ;;
  *) fail "the upgrade to $version did not install: $(installed)" ;;
esac
[ ! -e /usr/share/games/glenbrassie/course/OLD.TXT ] || fail "the upgrade left 0.9's file"
[ "$(/usr/games/glenbrassie --version)" = "glenbrassie $version" ] || fail "glenbrassie --version"
[ "$(/usr/games/glenbrassie-play --version)" = "glenbrassie $version" ] || fail "glenbrassie-play --version"
[ "$(/usr/games/glenbrassie-course --version)" = "glenbrassie-course $version" ] ||
  fail "glenbrassie-course --version"
man -w glenbrassie glenbrassie-course glenbrassie-play >/dev/null 2>&1 ||
  [ ! -x /usr/bin/man ] || fail "a manual page is missing"
play_one_hole "after the upgrade"
play_in_a_window

# Where the README says the window's module is, and what it says the documents folder holds.
module_dir=$(tr '\n' ' ' <README.md | sed -n 's/.*`glenbrassie-window\.so`, in `\([^`]*\)`.*/\1/p')
[ -f "$module_dir/glenbrassie-window.so" ] || fail "no glenbrassie-window.so in $module_dir, where the README puts it"
for doc in README.md examples/one-hole.keys course/glenlink/course.txt course/kildrum/course.txt \
  course/kildrum/holes/01.hole; do
  [ -f "/usr/share/doc/glenbrassie/$doc" ] || fail "no /usr/share/doc/glenbrassie/$doc"
done

# The manual pages' examples, as they stand there.
for page in glenbrassie glenbrassie-play; do
  example=$(sed -n '/^\.nf$/,/^\.fi$/p' "packaging/$page.6" | sed '/^\.[a-z][a-z]$/d; s/\\-/-/g; s/\\e/\\/g')
  [ -n "$example" ] || fail "no example in $page.6"
  status=0
  # /usr/games is on a player's PATH, not always on root's.
  PATH="$PATH:/usr/games" bash -euo pipefail -c "$example" </dev/null >"$work/example.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/example.log" >&2; fail "$page(6)'s example ended with status $status"; }
done
(cd "$data" && md5sum --quiet -c "$work/player.md5") || fail "the manual pages' examples changed the player's files"

# Installed twice: the same files, and the game still plays.
dpkg -L glenbrassie | sort >"$work/files-1"
apt install -y --reinstall "$deb"
apt install -y "$deb"
dpkg -L glenbrassie | sort >"$work/files-2"
cmp -s "$work/files-1" "$work/files-2" || fail "installing again changed the package's files"
play_one_hole "installed twice"

# Removed and purged: nothing of it left, the player's folder as it was.
# apt-get knows a package installed from a file only while it is installed: dpkg purges.
apt remove -y glenbrassie
[ -z "$(installed)" ] || $sudo dpkg --purge glenbrassie >/dev/null
[ -z "$(installed)" ] || fail "still known to dpkg after the purge: $(installed)"
left=()
while IFS= read -r path; do
  if [ -e "$path" ] && ! grep -qxF "$path" "$work/before"; then left+=("$path"); fi
done <"$work/paths"
while IFS= read -r path; do left+=("$path"); done < <(
  # man's own cache of pages it has shown (/var/cache/man) is man's, not the package's.
  find /usr /etc /var /opt -xdev \( -path /var/cache/apt -o -path /var/log -o -path /var/cache/man \) -prune -o \
    -iname '*glenbrassie*' -print 2>/dev/null)
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
(cd "$data" && md5sum --quiet -c "$work/player.md5") || fail "the purge changed the player's files"
echo "package: $(basename "$deb") validates, upgrades 0.9 by the README's commands, installs" \
  "twice, plays one hole headless, in a window (no ALSA lines) and by the manual pages' examples" \
  "through the installed launcher, and purges without a trace"
