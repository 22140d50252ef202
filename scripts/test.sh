#!/usr/bin/env bash
# Builds everything and runs every test: the format check, a normal build with warnings as
# errors, clang-tidy over the sources, the same tests under AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer, then each fuzz target for a short while on its seed corpus,
# one quick pass of the benchmarks to see that they still run, the Debian package's check
# (scripts/package-check.sh: it installs and purges the package, as root), and the browser
# build and its tests in headless Chromium (scripts/web.sh installs what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# --- Format: every tracked C++ file as clang-format (.clang-format) would write it. ---
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h'
else
  find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run -Werror
echo "format: clean"

# --- The normal build and its tests. ---
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEN_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# --- clang-tidy (.clang-tidy) over every source the normal build compiles. ---
# A build's compile_commands.json gives each file its flags; a finding fails the run.
tidy() {  # BUILD-FOLDER PATH-REGEX
  local log=$1/clang-tidy.log
  if ! run-clang-tidy -p "$1" -j "$jobs" -quiet "$PWD/$2" >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^(clang-tidy|[0-9]+ warnings? generated|Suppressed)'
    echo "clang-tidy: findings above (whole output in $log)"
    exit 1
  fi
  echo "clang-tidy: $2 clean"
}
tidy build '(src|tools|tests|bench)/'

# --- The tests under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer. ---
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGLEN_SANITIZE=ON -DGLEN_WERROR=ON
cmake --build build-asan -j "$jobs"
# The soak is slower under the sanitizers: fewer keys there.
(cd build-asan && GLEN_SOAK_KEYS=30000 ctest --output-on-failure -j "$jobs")

# --- Fuzzing and benchmarks. ---
GLEN_WERROR=ON GLEN_JOBS=$jobs bash fuzz/run.sh "${GLEN_FUZZ_SECONDS:-20}"
# Only the fuzz build (clang) compiles the fuzz targets: clang-tidy takes their flags from it.
tidy build-fuzz 'fuzz/'
if [ -x build/bench/glen_bench ]; then
  # The headless benchmarks once each, and the robot's round replayed by the program itself.
  build/bench/glen_bench --benchmark_min_time=0.01 \
    --benchmark_filter='^BM_(GreenView|FullStroke|RobotRound|StartUpHeadless|Render)' >/dev/null
  round=$(mktemp -d)
  cp -r build/disk/. "$round"
  build/bench/glen_bench --round-keys "$round/round.keys"
  build/glenbrassie --headless --keys "$round/round.keys" --disk "$round" --home "$round" --dump "$round/dump"
  grep -q "We hope you enjoyed Glenbrassie" "$round/dump/final.txt"
  rm -rf "$round"
  echo "benchmarks: all ran; the robot's round of the bundled course replays to the farewell"
fi
# The Debian package: validated, installed over an older version and twice, played, purged.
GLEN_JOBS=$jobs bash scripts/package-check.sh
bash scripts/web.sh --test
# The Windows build, cross-built, and its tests under Wine against the native build's results.
GLEN_JOBS=$jobs bash scripts/windows.sh --test
