#!/usr/bin/env bash
# Builds the game and plays it in a window on the bundled course.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glenbrassie
exec build/glenbrassie "$@"
