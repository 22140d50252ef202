#!/usr/bin/env bash
# The same benchmarks on two builds, side by side: BASE (any commit; by default the tag v1.0,
# the first complete release) built in a work tree of its own, and the checkout this script is
# in. The runs alternate between the builds, so that a busy spell of the machine slows both
# alike; each figure is the median of its runs, and the ratio is this build's figure against
# the base's (below 1 is faster or lighter). A figure the base cannot give shows as "-".
#
#   bench/compare.sh [BASE] [-n RUNS] [-b BUILD]
#     RUNS    alternations (default 5)
#     BUILD   this checkout's build folder (default build-compare/this), brought up to date
#
# The base builds in build-compare/ (kept, so that a second comparison builds only what changed).
# Needs Xvfb when there is no display; the window figures are skipped when no window opens.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

base=v1.0
runs=5
thisBuild=
while [ $# -gt 0 ]; do
  case $1 in
  -n) runs=$2; shift 2 ;;
  -b) thisBuild=$(realpath "$2"); shift 2 ;;
  -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) base=$1; shift ;;
  esac
done
# A clone without the tag still has the release's commit.
if ! sha=$(git rev-parse --verify -q "$base^{commit}"); then
  if [ "$base" = v1.0 ]; then
    sha=$(git rev-parse --verify "83ef8fd^{commit}")
  else
    echo "compare.sh: no commit $base" >&2
    exit 2
  fi
fi
short=${sha:0:10}

jobs=${GLEN_JOBS:-6}
out=$root/build-compare
baseSrc=$out/base-src
baseBuild=$out/base-$short
thisBuild=${thisBuild:-$out/this}
mkdir -p "$out"

# The base's sources: a detached work tree, moved to the commit asked for.
if [ ! -e "$baseSrc/.git" ]; then
  git worktree prune
  git worktree add --detach --force "$baseSrc" "$sha" >/dev/null
else
  git -C "$baseSrc" checkout --quiet --detach --force "$sha"
fi

build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEN_TESTS=ON >/dev/null
  cmake --build "$2" -j "$jobs" >/dev/null
}
echo "building $base ($short) and this checkout ..." >&2
build "$baseSrc" "$baseBuild"
build "$root" "$thisBuild"

source bench/scratch.sh
# No sound card here: the disk driver plays into /dev/null at the real rate, like a device.
audioEnv=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)

# Each figure's samples: one line "KEY BUILD VALUE" per sample in $work/samples.
samples=$work/samples
: >"$samples"
add() { if [ -n "$3" ]; then echo "$1 $2 $3" >>"$samples"; fi; }

benchmarks='^BM_(GreenView|FullStroke|RobotRound|StartUpHeadless|RenderHoleScreen|RenderTextScreen|ScreenText|WindowFrame|KeyToPixels)(/.*)?$'

# One pass of the in-process benchmarks: every row as "name real cpu" in milliseconds.
benchPass() {  # build folder
  "$1/bench/glen_bench" --benchmark_filter="$benchmarks" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $1 ~ /^"?BM_/ {
      gsub(/"/, "", $1); sub(/\/.*/, "", $1); f = $5 == "ns" ? 1e-6 : $5 == "us" ? 1e-3 : $5 == "ms" ? 1 : 1000
      printf "%s %.6f %.6f\n", $1, $3 * f, $4 * f }'
}

peakMb() { awk '/Maximum resident/ {printf "%.2f", $6 / 1024}' "$1"; }

# CPU time of a process so far in nanoseconds: the sum over its threads (the audio thread too).
cpuNs() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {printf "%d", t}'; }

# CPU use while the window waits at the club prompt, in per cent of one core.
idleCpu() {  # build folder, extra game options...
  local b=$1; shift
  local disk=$work/idle-disk
  rm -rf "$disk"; cp -r "$b/disk" "$disk"
  env "${audioEnv[@]}" "$b/glenbrassie" --keys "$work/start.keys" --disk "$disk" --home "$disk" "$@" \
    >/dev/null 2>&1 &
  local pid=$!
  sleep 1.5
  if ! kill -0 "$pid" 2>/dev/null; then return; fi
  local t0 s0 t1 s1
  t0=$(cpuNs "$pid"); s0=$(date +%s%N)
  sleep "${GLEN_IDLE_SECONDS:-5}"
  t1=$(cpuNs "$pid"); s1=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v t="$((t1 - t0))" -v ns="$((s1 - s0))" 'BEGIN {printf "%.3f", 100 * t / ns}'
}

printf 'n1x1{Enter}nIDLE{Enter}n1{Enter}18{Enter}' >"$work/start.keys"
: >"$work/none.keys"
"$thisBuild/bench/glen_bench" --round-keys "$work/round.keys"
bare=$thisBuild/bench/glen_bare_sdl

# The same output first: the robot's round replayed by both builds with a snapshot after every
# line of its keys (screen text, frame bytes, picture, state) must give the same files.
awk '{print; print "{snap k" NR "}"}' "$work/round.keys" >"$work/snaps.keys"
for label in base this; do
  b=$baseBuild
  if [ $label = this ]; then b=$thisBuild; fi
  rm -rf "$work/same-disk"; cp -r "$b/disk" "$work/same-disk"
  "$b/glenbrassie" --headless --keys "$work/snaps.keys" --disk "$work/same-disk" \
    --home "$work/same-disk" --dump "$work/dump-$label" >/dev/null 2>&1 || true
done
same="the replayed round's $(ls "$work/dump-this" | wc -l) snapshot files are byte-identical"
if ! diff -rq "$work/dump-base" "$work/dump-this" >"$work/same.txt"; then
  same="the replayed round's snapshots DIFFER: $(wc -l <"$work/same.txt") files ($(head -3 "$work/same.txt" | tr '\n' ' '))"
fi
echo "$same" >&2

onePass() {  # label, build folder
  local label=$1 b=$2 disk=$work/disk-$1
  rm -rf "$disk"; cp -r "$b/disk" "$disk"
  benchPass "$b" | while read -r name real cpu; do
    add "$name" "$label" "$real"
    if [ "$name" = BM_WindowFrame ]; then add BM_WindowFrame_cpu "$label" "$cpu"; fi
  done
  # From exec to the first key poll: the median of eleven starts is this pass's sample.
  # The shell's own clock (no process of its own to start), in microseconds.
  for _ in $(seq 11); do
    local s=${EPOCHREALTIME/[.,]/}
    "$b/glenbrassie" --headless --keys "$work/none.keys" --disk "$disk" --home "$disk" \
      >/dev/null 2>&1 || true
    echo $(( ${EPOCHREALTIME/[.,]/} - s ))
  done | sort -n | awk '{v[NR] = $1} END {printf "%.3f\n", v[(NR + 1) / 2] / 1000}' |
    { read -r v; add startup_exec "$label" "$v"; }
  /usr/bin/time -v "$b/glenbrassie" --headless --keys "$work/none.keys" --disk "$disk" \
    --home "$disk" 2>"$work/time.txt" >/dev/null || true
  add startup_peak "$label" "$(peakMb "$work/time.txt")"
  /usr/bin/time -v "$b/glenbrassie" --headless --keys "$work/round.keys" --disk "$disk" \
    --home "$disk" 2>"$work/time.txt" >/dev/null || true
  add round_peak "$label" "$(peakMb "$work/time.txt")"
  add soak_keys "$label" "$(cd "$b" && GLEN_SOAK_KEYS=${GLEN_SOAK_KEYS:-30000} ./glen_tests \
    --gtest_filter='Soak*' 2>/dev/null | sed -n 's/.*(\([0-9]*\) keys\/s).*/\1/p' | head -1)"
  if [ -n "${DISPLAY:-}" ]; then
    add idle_muted "$label" "$(idleCpu "$b" --mute)"
    add idle_sound "$label" "$(idleCpu "$b")"
  fi
}

barePass() {
  [ -x "$bare" ] && [ -n "${DISPLAY:-}" ] || return 0
  "$bare" 2>/dev/null | while read -r name value; do add "$name" bare "$value"; done
}

for r in $(seq "$runs"); do
  echo "run $r of $runs ..." >&2
  # Alternate which build goes first, so that neither always has the warmer machine.
  if [ $((r % 2)) -eq 1 ]; then
    onePass base "$baseBuild"; onePass this "$thisBuild"
  else
    onePass this "$thisBuild"; onePass base "$baseBuild"
  fi
  barePass
done

median() {  # key, build
  awk -v k="$1" -v b="$2" '$1 == k && $2 == b {print $3}' "$samples" | sort -g |
    awk '{v[NR] = $1} END {if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

row() {  # key, description, unit, build to compare with (base or bare), [this build's key]
  local b t
  b=$(median "$1" "$4")
  t=$(median "${5:-$1}" this)
  [ -z "$b" ] && [ -z "$t" ] && return
  awk -v d="$2" -v u="$3" -v b="$b" -v t="$t" -v w="$4" 'BEGIN {
    fmt = u == "ms" ? "%.3f" : u == "MB" ? "%.1f" : u == "%" ? "%.2f" : "%.0f"
    bs = b == "" ? "-" : sprintf(fmt, b); ts = t == "" ? "-" : sprintf(fmt, t)
    r = (b == "" || t == "" || b == 0) ? "-" : sprintf("%.2f", t / b)
    printf "| %s | %s | %s %s | %s %s | %s |\n", d, w, bs, u, ts, u, r }'
}

echo
echo "$base ($short) against this checkout ($(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ', with changes')), medians of $runs runs"
echo
echo "Output: $same."
echo
echo "| Figure | Against | Against's | This build's | Ratio |"
echo "|---|---|---|---|---|"
row BM_RobotRound "Robot round, 18 holes, headless" ms base
row BM_GreenView "Green close-up drawn" ms base
row BM_FullStroke "One stroke, power key to the next club prompt" ms base
row BM_StartUpHeadless "Start-up to the first key poll, in-process" ms base
row startup_exec "Start-up to the first key poll, headless program from exec" ms base
row startup_peak "Peak memory, headless start-up" MB base
row round_peak "Peak memory, headless robot round" MB base
row soak_keys "Soak, keys a second" keys/s base
row BM_RenderHoleScreen "Hole screen converted to RGB" ms base
row BM_RenderTextScreen "Text screen converted to RGB" ms base
row BM_ScreenText "Screen read as text" ms base
row BM_WindowFrame "Window frame, wall time" ms base
row BM_WindowFrame_cpu "Window frame, CPU time" ms base
row BM_WindowFrame_cpu "Window frame, CPU time" ms bare
row BM_KeyToPixels "Key to changed pixels in the window" ms base
row BM_KeyToPixels "Key to changed pixels in the window" ms bare
row idle_muted "Idle CPU at the club prompt, muted" % base
row idle_sound "Idle CPU at the club prompt, audio device open" % base
row idle_muted "Idle CPU, audio open, against muted" % this idle_sound
