#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one on its seed corpus in fuzz/corpus/NAME.
#
#   fuzz/run.sh                     every target for 20 s, side by side (what CI runs)
#   fuzz/run.sh SECONDS [TARGET..]  every (or the named) target for SECONDS
#   fuzz/run.sh --runs N --jobs J [TARGET..]
#                                   J fuzzing processes of N executions each, per target
#
# New inputs go to a scratch folder, never into the committed corpus; a crash leaves its input
# in build-fuzz/findings/TARGET/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
targets_all=(item_file_fuzz screen_image_fuzz key_script_fuzz game_run_fuzz course_source_fuzz)
seconds=20 runs="" jobs=1
if [ "${1:-}" = "--runs" ]; then
  runs=$2; shift 2
  if [ "${1:-}" = "--jobs" ]; then jobs=$2; shift 2; fi
elif [ -n "${1:-}" ]; then
  seconds=$1; shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${targets_all[@]}")

# A compiler launcher in the environment (scripts/test.sh's ccache) holds for this folder too.
launcher=()
[ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER")
[ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ] && launcher+=(-DCMAKE_C_COMPILER_LAUNCHER="$CMAKE_C_COMPILER_LAUNCHER")
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEN_FUZZ=ON \
  -DGLEN_WERROR="${GLEN_WERROR:-OFF}" -DGLEN_TESTS=OFF -DGLEN_WINDOW=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "${GLEN_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

run_one() {
  local target=$1 scratch findings
  scratch=$(mktemp -d)
  findings=build-fuzz/findings/$target
  mkdir -p "$findings"
  local limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  local parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  local status=0
  (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/build-fuzz/fuzz/$target" "${limit[@]}" "${parallel[@]}" \
     -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$PWD/" \
     "$scratch" "$OLDPWD/fuzz/corpus/$target" >"$PWD/log.txt" 2>&1) || status=$?
  rm -rf "$scratch"
  # With jobs, each job's figures are in its own log (fuzz-N.log).
  local logs=("$findings/log.txt") execs rate
  if [ "$jobs" -gt 1 ]; then logs=("$findings"/fuzz-*.log); fi
  cat "${logs[@]}" >"$findings/all.txt"
  execs=$(grep -h 'stat::number_of_executed_units' "${logs[@]}" | awk '{s += $2} END {print s + 0}')
  rate=$(grep -h 'stat::average_exec_per_sec' "${logs[@]}" | awk '{s += $2} END {print s + 0}')
  if [ $status -ne 0 ] || grep -q -E '^==[0-9]+==ERROR|runtime error|deadly signal' "$findings/log.txt" "$findings/all.txt"; then
    echo "fuzz $target: FAILED after $execs executions; see $findings/log.txt"
    grep -h -E 'ERROR|runtime error|Test unit written' "$findings/log.txt" "$findings/all.txt" | head -5
    return 1
  fi
  echo "fuzz $target: $execs executions, $rate per second, no finding"
}

pids=()
for t in "${targets[@]}"; do run_one "$t" & pids+=($!); done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
