#!/usr/bin/env bash
# Installs what is missing, builds the game and the bundled course, and plays it in a window.
# The player's saved game and club values live in ${XDG_DATA_HOME:-~/.local/share}/glenbrassie.
# When nothing changed since the last build it goes straight to the game, saying nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
stamp=build/.play-built
built=(build/glenbrassie build/glenbrassie-window.so build/glenbrassie-play build/disk/COURSE.DAT)
fresh=yes
for file in "$stamp" "${built[@]}"; do [ -e "$file" ] || fresh=no; done
# Anything the game or the course is built from, newer than the last build: build again.
if [ "$fresh" = yes ] && [ -z "$(find CMakeLists.txt src tools course packaging docs/one-hole.keys \
                                  -newer "$stamp" -print -quit)" ]; then
  exec build/glenbrassie-play "$@"
fi
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target glenbrassie glen_course
touch "$stamp"
exec build/glenbrassie-play "$@"
