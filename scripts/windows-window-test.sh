#!/usr/bin/env bash
# The Windows window under Wine on a virtual X display (scripts/windows-test.sh runs this under
# xvfb-run): a hole typed with xdotool as a player types it, the hole and the green seen at 4:3,
# F12's screenshot in the Pictures folder's Glenbrassie, the close question.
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
# The picture's width and height: what is not black in a shot without the companion.
picture_size() { convert "$shots/$1.png" -trim -format '%w %h' info:; }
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
press F2; sleep 1; shot hole-alone; press F2
read -r w h <<<"$(picture_size hole-alone)"
[ $((w * 3 - h * 4)) -le 4 ] && [ $((h * 4 - w * 3)) -le 4 ] ||
  fail "the hole's picture is ${w}x${h}, not 4:3"
echo "windows-window-test: the hole at ${w}x${h} (4:3)"

# F12: the screen as the console shows it, 320x200, the same pixels as a native run's snapshot.
press F12; sleep 1
pictures=$(find "$HOME" -path '*/Glenbrassie/glenbrassie-*.png' | head -1)
[ -n "$pictures" ] || fail "F12 saved no screenshot in the Pictures folder's Glenbrassie"
rm -rf "$work/native-disk" "$work/native"
mkdir -p "$work/native-disk"
cp "$native"/disk/* "$work/native-disk/"
"$native/glenbrassie" --headless --clock 10:00:30 --disk "$work/native-disk" \
  --home "$work/native-disk" --keys docs/one-hole.keys --dump "$work/native" >/dev/null 2>&1 || true
pixels=$(compare -metric AE "$pictures" "$work/native/hole.png" null: 2>&1 || true)
[ "$pixels" = 0 ] || fail "F12's screenshot differs from the native snapshot in $pixels pixels"
echo "windows-window-test: F12 saved ${pictures#"$HOME"/} (Pictures is HOME under Wine), the native snapshot's pixels"

press space; sleep 3
shot green
press F2; sleep 1; shot green-alone; press F2
read -r w h <<<"$(picture_size green-alone)"
[ $((w * 3 - h * 4)) -le 4 ] && [ $((h * 4 - w * 3)) -le 4 ] ||
  fail "the green's picture is ${w}x${h}, not 4:3"
echo "windows-window-test: the green at ${w}x${h} (4:3)"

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
[ ! -e "$data/drive-c/CONTINUE.GME" ] || fail "Q at the close question stored the round"
echo "windows-window-test: the close question asks; a key goes back, Q quits without storing"
