#!/usr/bin/env bash
# Builds Glenbrassie for 64-bit Windows with Debian's MinGW-w64 cross compiler, into
# build-win/Glenbrassie-VERSION-win64.zip: glenbrassie.exe and glenbrassie-course.exe (linked
# statically: no DLL but Windows' own), the bundled courses, the README as text and the licence.
#   scripts/windows.sh          the zip
#   scripts/windows.sh --test   the zip, then the Windows build's tests under Wine: the unit
#                               tests, and the game's snapshots byte for byte against the native
#                               build's (build/, which must be built first), and the window
#                               typed into with xdotool on a virtual X display
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
[ "${1:-}" = --test ] && test=1
bash scripts/setup.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
  libz-mingw-w64-dev wine64 wine xdotool
jobs=${GLEN_JOBS:-6}
version=$(sed -n 's/^project(Glenbrassie VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
build=build-win
# Wine's own files, kept out of the player's home; its messages about itself are not ours.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGLEN_WERROR=ON -DGLEN_TESTS=$([ $test = 1 ] && echo ON || echo OFF) \
  >/dev/null
targets=(glenbrassie glenbrassie-course glen_course)
[ $test = 1 ] && targets+=(glen_tests)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Only Windows' own DLLs may be named by the programs.
for exe in glenbrassie glenbrassie-course; do
  extra=$(x86_64-w64-mingw32-objdump -p "$build/$exe.exe" | sed -n 's/^\s*DLL Name: //p' |
          grep -viE '^(kernel32|user32|gdi32|shell32|ole32|advapi32|msvcrt|winmm|shcore|comdlg32|ws2_32|bcrypt|api-ms-win-.*)\.dll$' || true)
  if [ -n "$extra" ]; then
    echo "windows: $exe.exe needs DLLs Windows does not have: $extra" >&2
    exit 1
  fi
done

# The zip: one folder, the programs stripped, the courses as data disks, the texts with CR LF.
stage="$build/zip/Glenbrassie-$version"
rm -rf "$build/zip"
mkdir -p "$stage/courses/GLENLINK" "$stage/courses/KILDRUM"
for exe in glenbrassie glenbrassie-course; do
  x86_64-w64-mingw32-strip -o "$stage/$exe.exe" "$build/$exe.exe"
done
cp "$build"/disk/* "$stage/courses/GLENLINK/"
cp "$build"/disk-kildrum/* "$stage/courses/KILDRUM/"
sed 's/\r*$/\r/' README.md >"$stage/README.txt"
sed 's/\r*$/\r/' LICENSE >"$stage/LICENSE.txt"
zip="Glenbrassie-$version-win64.zip"
rm -f "$build/$zip"
# Fixed dates, so that the same sources give the same zip.
find "$stage" -exec touch -d "2000-01-01 00:00:00" {} +
(cd "$build/zip" && cmake -E tar cf "../$zip" --format=zip --mtime="2000-01-01 00:00:00" \
  "Glenbrassie-$version")
echo "windows: $build/$zip ($(stat -c %s "$build/$zip") bytes)"
[ $test = 1 ] || exit 0

# --- The tests under Wine. ---
if ! wine "$stage/glenbrassie.exe" --version >/dev/null 2>&1; then
  echo "windows: tests skipped: Wine cannot run Windows programs on this machine"
  exit 0
fi
# The tests again only when something they depend on changed since their last clean run, as
# clang-tidy is: every tracked file with its changes, from which both builds and the tests' own
# files come (the programs themselves are linked afresh, with new time stamps, at every build).
# A tree that is not a git checkout always runs them.
stamp="$build/tests-passed.stamp"
key=""
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  key=$({ git ls-files -s; git diff HEAD; } | sha256sum)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    echo "windows-test: nothing changed since the last clean run under Wine ($stamp)"
    exit 0
  fi
fi
rm -f "$stamp"
bash scripts/windows-test.sh "$build" "$stage"
[ -z "$key" ] || echo "$key" >"$stamp"
