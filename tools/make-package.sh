#!/usr/bin/env bash
# Makes the Debian package quorvel_VERSION_ARCH.deb from a Release build in
# build-package/ (or the folder given) and prints its path. Install it with
#   sudo apt install ./build-package/quorvel_VERSION_ARCH.deb
# Usage: tools/make-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build-package}
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"${QUORVEL_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/quorvel_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "make-package: cpack made no $deb" >&2; exit 1; }
echo "$deb"
