#!/usr/bin/env bash
# Builds the Debian package build/glenbrassie_VERSION_ARCH.deb: the game, the course tool, the
# launcher, the bundled course, the desktop entry, the icon, the metadata and the manual pages.
# The package has a build tree of its own (build/package), configured for /usr as Debian lays
# out games: the programs in /usr/games, the window's module in /usr/lib/games/glenbrassie (a
# private module: no ldconfig), the course in /usr/share/games/glenbrassie.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
tree=build/package
# Debian's hardening: stack protector, fortified functions, read-only relocations bound at start.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# A compiler launcher in the environment (scripts/test.sh's ccache) holds for this folder too.
launcher=()
[ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$CMAKE_CXX_COMPILER_LAUNCHER")
[ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ] && launcher+=(-DCMAKE_C_COMPILER_LAUNCHER="$CMAKE_C_COMPILER_LAUNCHER")
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLEN_TESTS=OFF "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DGLEN_INSTALL_DATA_DIR=share/games/glenbrassie \
  -DGLEN_INSTALL_MODULE_DIR=lib/games/glenbrassie >/dev/null
cmake --build "$tree" -j "${GLEN_JOBS:-6}"
rm -f "$tree"/glenbrassie_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
deb=$(ls "$tree"/glenbrassie_*.deb)
mv -f "$deb" build/
echo "built build/$(basename "$deb")"
