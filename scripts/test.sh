#!/usr/bin/env bash
# Builds everything and runs every test: a normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target for a short while on
# its seed corpus, one quick pass of the benchmarks to see that they still run, the Debian
# package's check (scripts/package-check.sh: it installs and purges the package, as root), and
# the browser build and its tests in headless Chromium (scripts/web.sh installs what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGLEN_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# The soak is slower under the sanitizers: fewer keys there.
(cd build-asan && GLEN_SOAK_KEYS=30000 ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$jobs")
GLEN_JOBS=$jobs bash fuzz/run.sh "${GLEN_FUZZ_SECONDS:-20}"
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
