#!/usr/bin/env bash
# The course tool's robot on the bundled course, one thread against every core, side by side:
# each class alone and all four, --jobs 1 and the default taking turns, five runs each, for the
# person and the exact robot (PLAYERS="person exact"). Prints the medians (wall seconds) and
# the speed-up. Usage: bench/analyse.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j "${GLEN_JOBS:-6}" --target glenbrassie-course glen_course >/dev/null
tool=$build/glenbrassie-course
disk=$build/disk
runs=${RUNS:-5}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
seconds() {
  local start end
  start=$(date +%s%N)
  "$tool" analyse "$disk" "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
cores=$(nproc)
echo "cores: $cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-7s %-10s %10s %10s %8s\n' player classes "jobs 1" "jobs $cores" speed-up
for player in ${PLAYERS:-person exact}; do
for classes in A B C D ABCD; do
  options=(--player "$player")
  if [ "$classes" != ABCD ]; then options+=(--class "$classes"); fi
  one=() all=()
  for _ in $(seq "$runs"); do
    one+=("$(seconds "${options[@]}" --jobs 1)")
    all+=("$(seconds "${options[@]}")")
  done
  m1=$(printf '%s\n' "${one[@]}" | median)
  mn=$(printf '%s\n' "${all[@]}" | median)
  printf '%-7s %-10s %10.3f %10.3f %8.2f\n' "$player" "$classes" "$m1" "$mn" "$(awk -v a="$m1" -v b="$mn" 'BEGIN { print a / b }')"
done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
