#!/usr/bin/env bash
# Installs what building, playing, packaging and testing need, from Debian's packages, and any
# further packages named on its command line (scripts/web.sh names the browser's). Safe to run
# again; when nothing is missing it asks dpkg once and prints nothing.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libzip-dev libgtest-dev googletest
          libbenchmark-dev clang libclang-rt-14-dev nlohmann-json3-dev libfast-float-dev xvfb xauth time
          clang-format clang-tidy ccache python3
          # the Debian package: icons drawn at build time, dependencies, and its checks
          imagemagick dpkg-dev file desktop-file-utils appstream lintian man-db
          "$@")
# dpkg-query fails when it knows one of them not at all: that one is missing, like the rest.
installed=$({ dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
            awk '$NF == "installed" { print $1 }')
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
