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
#
# Wall times move with the machine's load; instruction counts do not. Beside every figure that
# is a whole process (the robot's round and the start-up as programs, the soak's key stream,
# the course tool's analysis) the table gives its user-space instructions: `perf stat -e
# instructions:u` in every run where the processor's counters can be read (linux-perf is
# installed from Debian when missing), otherwise valgrind's callgrind, once a build (its count
# does not vary from run to run, and it is some fifty times slower). The table says which.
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

# The instruction counter: perf where the processor's counters are readable, else callgrind.
if ! command -v perf >/dev/null; then
  echo "installing linux-perf for the instruction counts ..." >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq linux-perf >/dev/null 2>&1 || true
  else sudo -n apt-get install -y -qq linux-perf >/dev/null 2>&1 || true; fi
fi
counter=none
if command -v perf >/dev/null &&
  perf stat -x, -e instructions:u true 2>&1 >/dev/null | grep -q '^[0-9]'; then
  counter=perf
elif command -v valgrind >/dev/null; then
  counter=callgrind
fi
case $counter in
perf) counterText="user-space instructions by perf stat -e instructions:u, medians of the runs" ;;
callgrind) counterText="instructions by valgrind's callgrind (perf cannot read this processor's counters here), one count a build" ;;
*) counterText="no instruction counts (neither perf nor valgrind)" ;;
esac
echo "instruction counts: $counterText" >&2

# The instructions of one command (every thread of it), or nothing when they cannot be counted.
instructions() {  # command...
  case $counter in
  perf)
    perf stat -x, -e instructions:u -o "$work/perf.txt" -- "$@" >/dev/null 2>&1 || true
    awk -F, '$3 ~ /^instructions/ && $1 ~ /^[0-9]+$/ {print $1}' "$work/perf.txt" ;;
  callgrind)
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>"$work/callgrind.txt" >/dev/null || true
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.txt" | tail -1 ;;
  esac
}
# Counted in this run: every run with perf, the first with callgrind.
countsNow() { [ "$counter" = perf ] || { [ "$counter" = callgrind ] && [ "$1" -eq 1 ]; }; }
# No sound card here: the disk driver plays into /dev/null at the real rate, like a device.
audioEnv=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)

# Each figure's samples: one line "KEY BUILD VALUE" per sample in $work/samples.
samples=$work/samples
: >"$samples"
add() { if [ -n "$3" ]; then echo "$1 $2 $3" >>"$samples"; fi; }

benchmarks='^BM_(GreenView|GreenViewDrawn|FullStroke|RobotRound|StartUpHeadless|RenderHoleScreen|RenderTextScreen|ScreenText|WindowFrame|KeyToPixels)(/.*)?$'

# One pass of the in-process benchmarks: every row as "name real cpu" in milliseconds.
benchPass() {  # build folder
  "$1/bench/glen_bench" --benchmark_filter="$benchmarks" --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $1 ~ /^"?BM_/ {
      gsub(/"/, "", $1); sub(/\/.*/, "", $1); f = $5 == "ns" ? 1e-6 : $5 == "us" ? 1e-3 : $5 == "ms" ? 1 : 1000
      printf "%s %.6f %.6f\n", $1, $3 * f, $4 * f }'
}

peakMb() { awk '/Maximum resident/ {printf "%.2f", $6 / 1024}' "$1"; }

# The CPU time of a process so far and the monotonic clock, in nanoseconds, read together: the
# process's own CPU clock, which keeps the time of its threads that have ended (the audio
# thread ends when the device closes), not the sum over the threads alive at the reading.
cpuAndClock() {  # pid
  python3 -c 'import sys, time
pid = int(sys.argv[1])
print(time.clock_gettime_ns((~pid << 3) | 2), time.monotonic_ns())' "$1" 2>/dev/null
}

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
  read -r t0 s0 < <(cpuAndClock "$pid")
  sleep "${GLEN_IDLE_SECONDS:-5}"
  read -r t1 s1 < <(cpuAndClock "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  [ -n "$t0" ] && [ -n "$t1" ] || return 0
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

# The soak's key stream, recorded once by this checkout's soak test and replayed by both builds
# as programs, one a run, on folders that start as the soak's do: both play the same keys.
soakKeys=${GLEN_SOAK_KEYS:-30000}
(cd "$thisBuild" && GLEN_SOAK_KEYS=$soakKeys GLEN_SOAK_RECORD=$work/soak ./glen_tests \
  --gtest_filter='Soak*' >/dev/null 2>&1) || true
soakRuns=$(wc -l <"$work/soak/runs.txt" 2>/dev/null || echo 0)
soakReplay() {  # build folder, folder to play in, [instruction file]
  local b=$1 at=$2 counts=${3:-}
  rm -rf "$at"; mkdir -p "$at/disk" "$at/home"
  cp -r "$b/disk/." "$at/disk"; mv "$at/disk/distance.clb" "$at/home/"
  while read -r n change; do
    case $change in
    remove) rm -f "$at/disk/CONTINUE.GME" ;;
    write) cp "$work/soak/continue.gme" "$at/disk/CONTINUE.GME" ;;
    esac
    local run=("$b/glenbrassie" --headless --keys "$(printf '%s/soak/run-%05d.keys' "$work" "$n")"
      --disk "$at/disk" --home "$at/home")
    if [ -n "$counts" ]; then instructions "${run[@]}" >>"$counts"; else "${run[@]}" >/dev/null 2>&1 || true; fi
  done <"$work/soak/runs.txt"
}
for label in base this; do
  b=$baseBuild
  if [ $label = this ]; then b=$thisBuild; fi
  soakReplay "$b" "$work/soak-$label"
done
soakSame="the soak's $soakKeys keys in $soakRuns runs leave byte-identical folders"
if ! diff -rq "$work/soak-base" "$work/soak-this" >"$work/soak-same.txt"; then
  soakSame="the soak's folders DIFFER after $soakKeys keys: $(head -3 "$work/soak-same.txt" | tr '\n' ' ')"
fi
echo "$soakSame" >&2

# The course tool's analysis by the exact robot, all four classes, one thread: the same plays
# in both builds (a build that knows other players is told which).
analyseArgs() {  # build folder
  local args=(analyse "$1/disk" --jobs 1)
  if "$1/glenbrassie-course" --help 2>&1 | grep -q -- '--player'; then args+=(--player exact); fi
  printf '%s\n' "${args[@]}"
}
for label in base this; do
  b=$baseBuild
  if [ $label = this ]; then b=$thisBuild; fi
  mapfile -t args < <(analyseArgs "$b")
  "$b/glenbrassie-course" "${args[@]}" >"$work/analyse-$label.txt" 2>&1 || true
done
# The table's rows, not the words around them, which a build may put otherwise.
for label in base this; do grep -E '^ *([0-9]+|Total) ' "$work/analyse-$label.txt" >"$work/rows-$label.txt" || true; done
analyseSame="the analyses' $(wc -l <"$work/rows-this.txt") table rows are byte-identical"
if ! cmp -s "$work/rows-base.txt" "$work/rows-this.txt" || [ ! -s "$work/rows-this.txt" ]; then
  analyseSame="the analyses' table rows DIFFER in $(diff "$work/rows-base.txt" "$work/rows-this.txt" | grep -c '^>') lines"
fi
echo "$analyseSame" >&2

seconds() {  # command...: its wall time in milliseconds, by the shell's own clock
  local s=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1 || true
  echo $(( ${EPOCHREALTIME/[.,]/} - s )) | awk '{printf "%.3f\n", $1 / 1000}'
}

onePass() {  # label, build folder, run number
  local label=$1 b=$2 r=$3 disk=$work/disk-$1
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
  local round=("$b/glenbrassie" --headless --keys "$work/round.keys" --disk "$disk" --home "$disk")
  add round_exec "$label" "$(seconds "${round[@]}")"
  mapfile -t args < <(analyseArgs "$b")
  add analyse_one "$label" "$(seconds "$b/glenbrassie-course" "${args[@]}" | awk '{printf "%.3f", $1 / 1000}')"
  # The soak's stream replayed: keys a second over all its runs, exec and fsync included.
  if [ "$soakRuns" -gt 0 ]; then
    add soak_keys "$label" "$(seconds soakReplay "$b" "$work/soak-$label" |
      awk -v k="$soakKeys" '{printf "%.0f", k / ($1 / 1000)}')"
  fi
  if countsNow "$r"; then
    add startup_exec_instr "$label" "$(instructions "$b/glenbrassie" --headless --keys "$work/none.keys" \
      --disk "$disk" --home "$disk")"
    add round_exec_instr "$label" "$(instructions "${round[@]}")"
    add analyse_one_instr "$label" "$(instructions "$b/glenbrassie-course" "${args[@]}")"
    if [ "$soakRuns" -gt 0 ]; then
      soakReplay "$b" "$work/soak-$label" "$work/soak-instr.txt"
      add soak_keys_instr "$label" "$(awk '{t += $1} END {if (NR) printf "%d", t}' "$work/soak-instr.txt")"
      rm -f "$work/soak-instr.txt"
    fi
  fi
  /usr/bin/time -v "$b/glenbrassie" --headless --keys "$work/round.keys" --disk "$disk" \
    --home "$disk" 2>"$work/time.txt" >/dev/null || true
  add round_peak "$label" "$(peakMb "$work/time.txt")"
  if [ -n "${DISPLAY:-}" ]; then
    add idle_muted "$label" "$(idleCpu "$b" --mute)"
    add idle_sound "$label" "$(idleCpu "$b")"
  fi
}

barePass() {
  [ -x "$bare" ] && [ -n "${DISPLAY:-}" ] || return 0
  "$bare" 2>/dev/null | while read -r name value; do add "$name" bare "$value"; done
}

loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
for r in $(seq "$runs"); do
  echo "run $r of $runs ..." >&2
  # Alternate which build goes first, so that neither always has the warmer machine.
  if [ $((r % 2)) -eq 1 ]; then
    onePass base "$baseBuild" "$r"; onePass this "$thisBuild" "$r"
  else
    onePass this "$thisBuild" "$r"; onePass base "$baseBuild" "$r"
  fi
  barePass
done

median() {  # key, build
  awk -v k="$1" -v b="$2" '$1 == k && $2 == b {print $3}' "$samples" | sort -g |
    awk '{v[NR] = $1} END {if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

row() {  # key, description, unit, build to compare with (base or bare), [this build's key]
  local b t bi ti
  b=$(median "$1" "$4")
  t=$(median "${5:-$1}" this)
  bi=$(median "$1_instr" "$4")
  ti=$(median "${5:-$1}_instr" this)
  [ -z "$b" ] && [ -z "$t" ] && return
  awk -v d="$2" -v u="$3" -v b="$b" -v t="$t" -v w="$4" -v bi="$bi" -v ti="$ti" 'BEGIN {
    fmt = u == "ms" || u == "s" ? "%.3f" : u == "MB" ? "%.1f" : u == "%" ? "%.2f" : "%.0f"
    bs = b == "" ? "-" : sprintf(fmt, b); ts = t == "" ? "-" : sprintf(fmt, t)
    r = (b == "" || t == "" || b == 0) ? "-" : sprintf("%.2f", t / b)
    bis = bi == "" ? "-" : sprintf("%.1f M", bi / 1e6); tis = ti == "" ? "-" : sprintf("%.1f M", ti / 1e6)
    ri = (bi == "" || ti == "" || bi == 0) ? "-" : sprintf("%.2f", ti / bi)
    printf "| %s | %s | %s %s | %s %s | %s | %s | %s | %s |\n", d, w, bs, u, ts, u, r, bis, tis, ri }'
}

echo
echo "$base ($short) against this checkout ($(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ', with changes')), medians of $runs runs"
echo
echo "Output: $same; $soakSame; $analyseSame."
echo
echo "Instructions: $counterText; the in-process benchmarks (BM_) have none."
echo "Load average before: $loadBefore; after: $(cut -d' ' -f1-3 /proc/loadavg)."
echo
echo "| Figure | Against | Against's | This build's | Ratio | Against's instructions | This build's | Ratio |"
echo "|---|---|---|---|---|---|---|---|"
row BM_RobotRound "Robot round, 18 holes, headless, in-process" ms base
row round_exec "Robot round, headless program from exec" ms base
row analyse_one "Course analysis by the exact robot, all classes, --jobs 1" s base
row BM_GreenViewDrawn "Green close-up drawn afresh (its first showing)" ms base
row BM_GreenView "Green close-up shown again (the kept copy)" ms base
row BM_FullStroke "One stroke, power key to the next club prompt" ms base
row BM_StartUpHeadless "Start-up to the first key poll, in-process" ms base
row startup_exec "Start-up to the first key poll, headless program from exec" ms base
row startup_peak "Peak memory, headless start-up" MB base
row round_peak "Peak memory, headless robot round" MB base
row soak_keys "Soak's key stream replayed, $soakKeys keys in $soakRuns programs, keys a second" keys/s base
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
