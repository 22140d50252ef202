#!/usr/bin/env bash
# Installs what is missing, builds the game and the bundled course, and plays it in a window.
# The player's saved game and club values live in ${XDG_DATA_HOME:-~/.local/share}/glenbrassie.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glenbrassie glen_course
exec build/glenbrassie-play "$@"
