#!/usr/bin/env bash
# Builds everything and runs every test: the format check, a normal build with warnings as
# errors and its tests, clang-tidy over the sources, the same tests under AddressSanitizer
# (leaks included) and UndefinedBehaviorSanitizer, each fuzz target for a short while on its
# seed corpus, one quick pass of the benchmarks to see that they still run, the Debian
# package's check (scripts/package-check.sh: it installs and purges the package, as root), and
# the browser build and its tests in headless Chromium (scripts/web.sh installs what they need).
#
#   scripts/test.sh           all of it (what CI runs)
#   scripts/test.sh --quick   the format check, the normal build and its tests only
#
# The stages share nothing but the normal build, so once it is built they run side by side,
# each with its output in build/test-logs/STAGE.log; a summary ends the run, and a failure in
# any stage fails it. Compiles go through ccache, clang-tidy checks only what changed since its
# last clean check (scripts/tidy.py).
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "test.sh: unknown option $1 (--quick)" >&2; exit 2 ;;
esac
bash scripts/setup.sh
jobs=$(nproc)
# The builds after the normal one compile side by side: half the processors each.
half=$(( (jobs + 1) / 2 ))

# --- The compiler cache. No build folder's path reaches a compile line and paths below the
# repository are made relative, so every build folder (and every clone at the same place in
# its folders) shares the cache. CI's cache lives in its clone, gone with it.
if command -v ccache >/dev/null; then
  if [ -z "${CCACHE_DIR:-}" ]; then
    if [ -n "${CI:-}" ]; then
      CCACHE_DIR=$PWD/build-cache/ccache
    else
      CCACHE_DIR=${XDG_CACHE_HOME:-$HOME/.cache}/ccache
    fi
  fi
  export CCACHE_DIR CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  # cmake takes these for a build folder it configures the first time (fuzz, package).
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  launcher=()
fi

logs=build/test-logs
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.status
names=() pids=()
# stage NAME COMMAND...: COMMAND in the background, its output in $logs/NAME.log.
stage() {
  local name=$1
  shift
  (
    start=$SECONDS
    # Not under ||, so that a failing command inside the stage's function ends the stage.
    set +e
    (set -e; "$@") >"$logs/$name.log" 2>&1
    status=$?
    echo "$status $((SECONDS - start))" >"$logs/$name.status"
    exit "$status"
  ) &
  names+=("$name")
  pids+=($!)
}
# Waits for every stage started, prints each one's outcome and time, and the end of each
# failed stage's log; fails when any stage failed.
finish() {
  local failed=() i name status seconds
  for i in "${!pids[@]}"; do wait "${pids[$i]}" || true; done
  echo "--- stages (logs in $logs/)"
  for name in "${names[@]}"; do
    read -r status seconds <"$logs/$name.status" || { status=1 seconds=?; }
    if [ "$status" -eq 0 ]; then
      printf '  %-10s ok      %4s s  %s\n' "$name" "$seconds" "$(tail -n 1 "$logs/$name.log")"
    else
      printf '  %-10s FAILED  %4s s  (status %s)\n' "$name" "$seconds" "$status"
      failed+=("$name")
    fi
  done
  for name in "${failed[@]}"; do
    echo "--- $name failed; the end of $logs/$name.log (less the tests that passed):"
    grep -v -E '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed ' "$logs/$name.log" | tail -n 60
  done
  echo "--- $(( ${#names[@]} - ${#failed[@]} )) of ${#names[@]} stages passed in ${SECONDS} s"
  [ ${#failed[@]} -eq 0 ]
}

# --- Format: every tracked C++ file as clang-format (.clang-format) would write it. ---
format() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
  else
    find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0
  fi | xargs -0 -P "$jobs" -n 20 clang-format --dry-run -Werror
  echo "format: clean"
}

# --- The normal build; everything after it uses it or a build of its own. ---
build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEN_WERROR=ON "${launcher[@]}"
  cmake --build build -j "$jobs"
  echo "build: built"
}

tests() {
  (cd build && ctest --output-on-failure -j "$jobs")
}

# --- clang-tidy (.clang-tidy) over every source the normal build compiles. ---
tidy() {
  python3 scripts/tidy.py build '(src|tools|tests|bench)/' "$jobs"
}

# --- The tests under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer. ---
asan() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGLEN_SANITIZE=ON -DGLEN_WERROR=ON "${launcher[@]}"
  cmake --build build-asan -j "$half"
  # The soak is slower under the sanitizers: fewer keys there.
  (cd build-asan && GLEN_SOAK_KEYS=30000 ctest --output-on-failure -j "$jobs")
}

# --- Fuzzing; only the fuzz build (clang) compiles the fuzz targets, so clang-tidy takes their
# flags from it. ---
fuzz() {
  GLEN_WERROR=ON GLEN_JOBS=$half bash fuzz/run.sh "${GLEN_FUZZ_SECONDS:-20}"
  python3 scripts/tidy.py build-fuzz 'fuzz/' "$jobs"
}

# --- The headless benchmarks once each, and the robot's round replayed by the program. ---
bench() {
  [ -x build/bench/glen_bench ] || { echo "benchmarks: none built (no Google Benchmark)"; return 0; }
  build/bench/glen_bench --benchmark_min_time=0.01 \
    --benchmark_filter='^BM_(GreenView|FullStroke|RobotRound|StartUpHeadless|Render)' >/dev/null
  local round
  round=$(mktemp -d)
  cp -r build/disk/. "$round"
  build/bench/glen_bench --round-keys "$round/round.keys"
  build/glenbrassie --headless --keys "$round/round.keys" --disk "$round" --home "$round" --dump "$round/dump"
  grep -q "We hope you enjoyed Glenbrassie" "$round/dump/final.txt"
  rm -rf "$round"
  echo "benchmarks: all ran; the robot's round of the bundled course replays to the farewell"
}

# --- The Debian package: validated, installed over an older version and twice, played, purged.
package() {
  GLEN_JOBS=$half bash scripts/package-check.sh
}

web() {
  GLEN_JOBS=$half bash scripts/web.sh --test
}

# --- The Windows build, cross-built, and its tests under Wine against the native build's results.
windows() {
  GLEN_JOBS=$half bash scripts/windows.sh --test
}

stage format format
stage build build
build_pid=${pids[-1]}
if ! wait "$build_pid"; then
  finish || exit 1
fi
stage tests tests
if [ "$quick" -eq 0 ]; then
  stage tidy tidy
  stage asan asan
  stage fuzz fuzz
  stage bench bench
  stage package package
  stage web web
  stage windows windows
fi
finish
