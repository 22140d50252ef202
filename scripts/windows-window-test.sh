#!/usr/bin/env bash
# The Windows window under Wine on a virtual X display (scripts/windows-test.sh runs this under
# xvfb-run): the player's folder laid out, a second game on it refused, a hole typed with
# xdotool as a player types it, the hole and the green seen at 4:3 beside the companion (whose
# key, clicked, goes to the green), F12's screenshots in the Pictures folder's Glenbrassie with
# the native snapshots' pixels, the close question.
#   scripts/windows-window-test.sh STAGED-ZIP-FOLDER NATIVE-BUILD WORK SHOTS
# SHOTS keeps the window's pictures, to look at.
set -euo pipefail
stage=$1
native=$2
work=$3
shots=$4
mkdir -p "$shots" "$work/home"
# A Wine of its own, its home in the work folder: Wine links the Windows user's Pictures to
# HOME, so the screenshots land there.
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fail() { echo "windows-window-test: $*" >&2; exit 1; }

game_pid=
start_game() {
  wine "$stage/glenbrassie.exe" --clock 10:00:30 "$@" >"$work/window.log" 2>&1 &
  game_pid=$!
  window=
  for _ in $(seq 1 120); do
    window=$(xdotool search --name '^Glenbrassie' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window opened: $(grep -v '^ALSA' "$work/window.log")"
  sleep 2
}
# Keys as a player types them: characters and named keys, each given time to be drawn.
type_keys() { xdotool type --delay 60 "$1"; sleep 0.4; }
press() { xdotool key --delay 60 "$@"; sleep 0.4; }
shot() { import -window "$window" "$shots/$1.png"; }
# Where the companion begins: its background, #1A1A1A, is nowhere in the game's pictures.
panel_left() {
  convert "$shots/$1.png" -fill black +opaque '#1A1A1A' -trim -format '%[fx:page.x]' info:
}
# The picture's width and height: what is not black left of the companion.
picture_size() {
  convert "$shots/$1.png" -crop "$(panel_left "$1")x100000+0+0" +repage -trim -format '%w %h' info:
}
# A point inside the companion's first key (its edges are #5555FF), in the window.
first_key() {
  local left
  left=$(panel_left "$1")
  convert "$shots/$1.png" -crop "100000x100000+$left+0" +repage -fill black +opaque '#5555FF' \
    -trim -format "%[fx:page.x+$left+12] %[fx:page.y+8]" info:
}
four_by_three() {
  local w h
  read -r w h <<<"$(picture_size "$1")"
  [ $((w * 3 - h * 4)) -le 4 ] && [ $((h * 4 - w * 3)) -le 4 ] ||
    fail "the $1's picture is ${w}x${h}, not 4:3"
  echo "windows-window-test: the $1 at ${w}x${h} (4:3), the companion beside it"
}
colour_count() {
  convert "$shots/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The player's files laid out by the game itself, the courses from beside the program.
start_game
data=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -ipath '*/AppData/Roaming/glenbrassie' | head -1)
for drive in a b c d; do
  [ -f "$data/drive-$drive/COURSE.DAT" ] || fail "drive $drive has no course in $data"
done

# A second game on the same folder is refused, with the Linux build's message.
status=0
wine "$stage/glenbrassie.exe" --headless --keys 'n' >"$work/second.log" 2>&1 || status=$?
[ "$status" != 0 ] || fail "a second game on the player's folder was not refused"
grep -q "another game of Glenbrassie is playing on the folder .*; only one game at a time can keep its files there" "$work/second.log" ||
  fail "the second game said: $(grep -v '^ALSA' "$work/second.log")"
echo "windows-window-test: a second game on the player's folder is refused (status $status)"

# The hole of docs/one-hole.keys: start-up, then a wood and an iron to the green.
type_keys n3; type_keys " 1"; press Return; type_keys nJO; press Return; type_keys n1
press Return; type_keys 1; press Return
sleep 1
type_keys w1; type_keys ........f.....; press Return; sleep 1; type_keys f; sleep 6
type_keys i9; type_keys ........f.......; press Return; sleep 1; type_keys f; sleep 6
shot hole
four_by_three hole

# F12: the screen as the console shows it, 320x200, the same pixels as a native run's snapshot.
rm -rf "$work/native-disk" "$work/native"
mkdir -p "$work/native-disk"
cp "$native"/disk/* "$work/native-disk/"
"$native/glenbrassie" --headless --clock 10:00:30 --disk "$work/native-disk" \
  --home "$work/native-disk" --keys docs/one-hole.keys --dump "$work/native" >/dev/null 2>&1 || true
# same_as_native SNAPSHOT: the newest screenshot F12 saved.
same_as_native() {
  local saved pixels
  saved=$(find "$HOME" -path '*/Glenbrassie/glenbrassie-*.png' -newer "$work/mark" -printf '%T@ %p\n' |
          sort -n | tail -1 | cut -d' ' -f2-)
  [ -n "$saved" ] || fail "F12 saved no screenshot in the Pictures folder's Glenbrassie"
  pixels=$(compare -metric AE "$saved" "$work/native/$1.png" null: 2>&1 || true)
  [ "$pixels" = 0 ] || fail "F12's screenshot of the $1 differs from the native snapshot in $pixels pixels"
  echo "windows-window-test: F12 saved ${saved#"$HOME"/} (Pictures is HOME under Wine), the native $1's pixels"
}
touch "$work/mark"; sleep 1
press F12; sleep 1
same_as_native hole

# The companion's first key here is "to the green": clicked, it types Space.
read -r x y <<<"$(first_key hole)"
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep 3
shot green
four_by_three green
touch "$work/mark"; sleep 1
press F12; sleep 1
same_as_native green

# The close box (Alt+F4 closes as it does): the question over the screen; any key goes back to
# the screen as it was, Q quits without storing.
shot before-close
press alt+F4; sleep 1
shot close-question
[ "$(colour_count close-question '#FFFF55')" -gt "$(colour_count before-close '#FFFF55')" ] ||
  fail "closing asked no question"
press Escape; sleep 1
shot after-back
pixels=$(compare -metric AE "$shots/before-close.png" "$shots/after-back.png" null: 2>&1 || true)
[ "$pixels" = 0 ] || fail "going back from the close question left a different screen ($pixels pixels)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on going back"
press alt+F4; sleep 1; press q
for _ in $(seq 1 20); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid"; fail "Q at the close question did not quit"; fi
status=0
wait "$game_pid" || status=$?
[ "$status" = 0 ] || fail "quitting at the close question ended with status $status"
stored() { ls "$data"/drive-?/CONTINUE.GME 2>/dev/null || true; }
[ -z "$(stored)" ] || fail "Q at the close question stored the round: $(stored)"
echo "windows-window-test: the close question asks; a key goes back, Q quits without storing"

# At the club question the round can be stored: S stores it and quits.
start_game
type_keys n3; type_keys " 1"; press Return; type_keys nJO; press Return; type_keys n1
press Return; type_keys 1; press Return
sleep 2
press alt+F4; sleep 1; press s
for _ in $(seq 1 20); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid"; fail "S at the close question did not quit"; fi
status=0
wait "$game_pid" || status=$?
[ "$status" = 0 ] || fail "storing at the close question ended with status $status"
[ -n "$(stored)" ] || fail "S at the close question stored nothing"
echo "windows-window-test: S at the close question stores the round ($(basename "$(dirname "$(stored)")")) and quits"
