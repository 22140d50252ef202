#!/usr/bin/env bash
# Builds the game for the browser: build-web/site/ (index.html, the scripts, the WebAssembly
# module with the bundled courses inside) and build-web/glenbrassie.html, the same page as one
# file that plays when opened from disk. Installs what it needs from Debian's packages and npm.
#   scripts/web.sh           build
#   scripts/web.sh --serve   build, then serve build-web/site on 127.0.0.1 and print the address
#   scripts/web.sh --test    build, then run the browser tests (tests/web) in headless Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

packages=(emscripten chromium)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
bash scripts/setup.sh "${packages[@]}"
# The test's browser driver, at the versions of web/package-lock.json.
if [ ! -d web/node_modules/puppeteer-core ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi

# The courses (GLENLINK, and KILDRUM with it) are drawn by the native course tool.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${GLEN_JOBS:-$(nproc)}" --target glenbrassie glen_course

# Debian's emscripten wants its own node modules and Debian's python first; it uses the
# system libraries it ships, built already (a frozen cache).
export NODE_PATH=/usr/share/nodejs
export PATH="/usr/bin:$PATH"
# A native compiler launcher in the environment (scripts/test.sh's ccache) is not for em++.
env -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER \
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DGLEN_WEB_COURSE="$root/build/disk" \
  -DGLEN_WEB_COURSE_B="$root/build/disk-kildrum" >/dev/null
cmake --build build-web -j "${GLEN_JOBS:-$(nproc)}"
echo "web: build-web/site/ and build-web/glenbrassie.html"

case "${1:-}" in
  --serve) exec node web/serve.js build-web/site "${2:-8080}" ;;
  --test) GLEN_ROOT="$root" node --test tests/web/ ;;
  "") ;;
  *) echo "web.sh: unknown option $1 (--serve, --test)" >&2; exit 2 ;;
esac
