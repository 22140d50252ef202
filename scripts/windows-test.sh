#!/usr/bin/env bash
# The Windows build's tests under Wine (scripts/windows.sh --test runs this): the unit tests
# that need nothing only Linux has, and the game's runs against the native build's, snapshot
# for snapshot: .fb, .json and .txt byte for byte, PNG files by their decoded pixels; then the
# window (scripts/windows-window-test.sh).
#   scripts/windows-test.sh BUILD-WIN STAGED-ZIP-FOLDER
set -euo pipefail
build=$1
stage=$2
native=build
for need in "$native/glenbrassie" "$native/bench/glen_bench"; do
  [ -x "$need" ] || { echo "windows-test: $need is missing: build the native tree first" >&2; exit 1; }
done
game_w="$stage/glenbrassie.exe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- The unit tests. Left out (and their files not built for Windows, tests/CMakeLists.txt):
# the window's module (a shared object), links in the dump folder, the launcher (a shell
# script). ---
linux_only='WindowModule.*:RunContract.SnapshotsReplaceLinksInTheDumpFolder:BundledLauncher.*'
# Wine gives status 0 for a program that crashed: the run passed only when GoogleTest says so.
wine "$build/glen_tests.exe" --gtest_brief=1 --gtest_filter="-$linux_only" >"$work/unit.log" 2>&1 &&
  grep -q '^\[  PASSED  \]' "$work/unit.log" || {
  grep -E '^\[  FAILED|Failure|error' "$work/unit.log" | head -40
  echo "windows-test: unit tests failed under Wine (whole output: $work/unit.log)" >&2
  cp "$work/unit.log" "$build/unit-wine.log"
  exit 1
}
echo "windows-test: unit tests under Wine: $(grep -E '^\[  PASSED' "$work/unit.log")"

# --- Runs of the game, the same keys on both builds. ---
# run NAME KEYS [ARGS...]: a fresh copy of the course for each build, snapshots in NAME-n, NAME-w.
run() {
  local name=$1 keys=$2
  shift 2
  for side in n w; do
    rm -rf "$work/$name-$side-disk"
    mkdir -p "$work/$name-$side-disk"
    cp "$native"/disk/* "$work/$name-$side-disk/"
  done
  "$native/glenbrassie" --headless --clock 10:00:30 --disk "$work/$name-n-disk" \
    --home "$work/$name-n-disk" --keys "$keys" --dump "$work/$name-n" "$@" >/dev/null 2>&1 || true
  wine "$game_w" --headless --clock 10:00:30 --disk "$work/$name-w-disk" \
    --home "$work/$name-w-disk" --keys "$keys" --dump "$work/$name-w" "$@" >/dev/null 2>&1 || true
}
# same NAME: every snapshot of the native run, and no other, in the Windows run.
same() {
  local name=$1 n="$work/$1-n" w="$work/$1-w" file base
  [ -n "$(ls "$n")" ] || { echo "windows-test: $name: the native run made no snapshot" >&2; exit 1; }
  if ! diff <(ls "$n") <(ls "$w") >/dev/null; then
    echo "windows-test: $name: the snapshots differ in name:" >&2
    diff <(ls "$n") <(ls "$w") >&2 || true
    exit 1
  fi
  for file in "$n"/*; do
    base=${file##*/}
    case "$base" in
      *.png)
        pixels=$(compare -metric AE "$file" "$w/$base" null: 2>&1 || true)
        [ "$pixels" = 0 ] || { echo "windows-test: $name: $base differs in $pixels pixels" >&2; exit 1; } ;;
      *)
        cmp -s "$file" "$w/$base" || { echo "windows-test: $name: $base differs" >&2; exit 1; } ;;
    esac
  done
  echo "windows-test: $name: $(ls "$n" | wc -l) snapshots the same as the native build's"
}

run one-hole docs/one-hole.keys
same one-hole
run screenshots docs/screenshots.keys
same screenshots
# A whole round of the bundled course, as the robot plays it.
"$native/bench/glen_bench" --round-keys "$work/round.keys" >/dev/null
run round "$work/round.keys"
same round
grep -q "We hope you enjoyed Glenbrassie" "$work/round-w/final.txt"

# A game stored with Q continues: the stored file the same as native's, and the continued game
# too. The continuing run plays on the folder the storing run left.
printf '%s' 'n3 1{Enter}nJO{Enter}n1{Enter}2{Enter}w1........f.....{Enter}fq{snap stored}y{Enter}' \
  >"$work/store.keys"
printf '%s' 'n3 1{Enter}yn{snap continued}i9........f.......{Enter}f{snap next}' >"$work/continue.keys"
run store "$work/store.keys"
same store
cmp "$work/store-n-disk/CONTINUE.GME" "$work/store-w-disk/CONTINUE.GME"
for side in n w; do
  game="$native/glenbrassie"
  [ $side = w ] && game="wine $game_w"
  $game --headless --clock 10:00:30 --disk "$work/store-$side-disk" --home "$work/store-$side-disk" \
    --keys "$work/continue.keys" --dump "$work/continue-$side" >/dev/null 2>&1 || true
done
same continue
# The continued game is JO's, at the club question of the stored hole.
grep -q 'Select Club:.*JO' "$work/continue-w/continued.txt" ||
  { echo "windows-test: the stored game did not continue" >&2; exit 1; }
echo "windows-test: a game stored with Q continues under Wine"

# The beeper's notes through the sound log, the test machine having no sound device.
for side in n w; do
  rm -rf "$work/sound-$side-disk"
  mkdir -p "$work/sound-$side-disk"
  cp "$native"/disk/* "$work/sound-$side-disk/"
done
"$native/glenbrassie" --headless --clock 10:00:30 --disk "$work/sound-n-disk" --home "$work/sound-n-disk" \
  --keys docs/one-hole.keys --sound-log "$work/sound-n.log" >/dev/null 2>&1 || true
wine "$game_w" --headless --clock 10:00:30 --disk "$work/sound-w-disk" --home "$work/sound-w-disk" \
  --keys docs/one-hole.keys --sound-log "$work/sound-w.log" >/dev/null 2>&1 || true
[ -s "$work/sound-n.log" ] || { echo "windows-test: the native run logged no sound" >&2; exit 1; }
cmp "$work/sound-n.log" "$work/sound-w.log" ||
  { echo "windows-test: the sound log differs from the native build's" >&2; exit 1; }
echo "windows-test: the sound log the same as the native build's ($(wc -l <"$work/sound-n.log") lines)"

# A game killed at any moment, saving included, leaves the stored game whole or not there at
# all: never a torn file. Kills at moments spread over the run, from its start to its end.
stored=$(wc -c <"$work/store-n-disk/CONTINUE.GME")
start=$(date +%s%N)
rm -rf "$work/kill-disk" && mkdir -p "$work/kill-disk" && cp "$native"/disk/* "$work/kill-disk/"
wine "$game_w" --headless --clock 10:00:30 --disk "$work/kill-disk" --home "$work/kill-disk" \
  --keys "$work/store.keys" >/dev/null 2>&1 || true
whole=$((($(date +%s%N) - start) / 1000000))
torn=0
for percent in 20 40 55 65 70 75 80 85 88 91 94 97 100 105; do
  rm -rf "$work/kill-disk" && mkdir -p "$work/kill-disk" && cp "$native"/disk/* "$work/kill-disk/"
  wine "$game_w" --headless --clock 10:00:30 --disk "$work/kill-disk" --home "$work/kill-disk" \
    --keys "$work/store.keys" >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v ms="$whole" -v p="$percent" 'BEGIN { printf "%.3f", ms * p / 100000 }')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -e "$work/kill-disk/CONTINUE.GME" ] &&
     ! cmp -s "$work/kill-disk/CONTINUE.GME" "$work/store-n-disk/CONTINUE.GME"; then
    echo "windows-test: killed at $percent% of the run, CONTINUE.GME is torn ($(wc -c <"$work/kill-disk/CONTINUE.GME") of $stored bytes)" >&2
    torn=1
  fi
done
[ $torn = 0 ] || exit 1
# What a killed save left, the next game's start clears away.
wine "$game_w" --headless --disk "$work/kill-disk" --home "$work/kill-disk" --keys 'n' >/dev/null 2>&1 || true
left=$(find "$work/kill-disk" -name '*glen-partial*' | head -1)
[ -z "$left" ] || { echo "windows-test: a killed game's temporary is left: $left" >&2; exit 1; }
echo "windows-test: a game killed while it plays or saves leaves no torn file (run of $whole ms)"

# --- The window, on a virtual X display. ---
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  rm -rf "$build/window-shots"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash scripts/windows-window-test.sh "$stage" "$native" "$work/window" "$build/window-shots"
  echo "windows-test: the window's pictures are in $build/window-shots"
else
  echo "windows-test: the window's test skipped: it needs xvfb-run and xdotool"
fi
