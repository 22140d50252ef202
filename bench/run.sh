#!/usr/bin/env bash
# The performance figures of docs/performance.md: the benchmarks (medians of 5 repetitions),
# start-up to the first frame in the window (fresh processes), the headless program's start-up,
# CPU use while the window waits for a key, and peak memory in the window and headless.
# Needs Xvfb when there is no display. Usage: bench/run.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j "${GLEN_JOBS:-8}" --target glen_bench glenbrassie glen_course >/dev/null
game=$build/glenbrassie
bench=$build/bench/glen_bench

source bench/scratch.sh

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "== benchmarks (median of 5)"
"$bench" --benchmark_filter='^BM_(GreenView|FullStroke|RobotRound|StartUpHeadless|Render|WindowFrame)' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^(BM_|-|Benchmark)' | grep -v -E '_(mean|stddev|cv)'

echo "== start-up to the first frame in the window (11 fresh processes, median)"
for _ in $(seq 11); do
  "$bench" --benchmark_filter=StartUpWindow --benchmark_format=csv 2>/dev/null | awk -F, '/BM_StartUpWindow/ {print $3}'
done | median | awk '{printf "window start-up: %.1f ms\n", $1}'

disk=$work/disk
cp -r "$build/disk" "$disk"
printf '' >"$work/none.keys"
echo "== the headless program from exec to its first key poll (21 runs, median)"
for _ in $(seq 21); do
  s=$(date +%s%N)
  "$game" --headless --keys "$work/none.keys" --disk "$disk" --home "$disk" >/dev/null 2>&1 || true
  echo $(( ($(date +%s%N) - s) / 1000 ))
done | median | awk '{printf "headless start-up: %.2f ms\n", $1 / 1000}'

echo "== CPU while the window waits at the club prompt (10 s)"
printf 'n1x1{Enter}nIDLE{Enter}n1{Enter}18{Enter}' >"$work/start.keys"
"$game" --keys "$work/start.keys" --mute --disk "$disk" --home "$disk" >/dev/null 2>&1 &
pid=$!
started+=($pid)
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); s0=$(date +%s%N)
sleep 10
t1=$(ticks); s1=$(date +%s%N)
kill "$pid"
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((s1 - s0))" 'BEGIN {printf "idle CPU: %.2f%% of one core (%d ticks in %.1f s)\n", 100 * t / hz / (ns / 1e9), t, ns / 1e9}'

echo "== peak memory"
"$bench" --round-keys "$work/round.keys"
/usr/bin/time -v "$game" --headless --keys "$work/round.keys" --disk "$disk" --home "$disk" 2>"$work/time-headless.txt" >/dev/null
awk '/Maximum resident/ {printf "headless robot round: %.1f MB max RSS\n", $6 / 1024}' "$work/time-headless.txt"
/usr/bin/time -v timeout 12 "$game" --keys "$work/start.keys" --mute --disk "$disk" --home "$disk" 2>"$work/time-window.txt" >/dev/null || true
awk '/Maximum resident/ {printf "window, 12 s at the club prompt: %.1f MB max RSS\n", $6 / 1024}' "$work/time-window.txt"
