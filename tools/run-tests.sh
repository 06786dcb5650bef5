#!/usr/bin/env bash
# Builds Quorvel with warnings as errors and runs every test.
# Usage: tools/run-tests.sh [--sanitize]
#   --sanitize  Debug build with AddressSanitizer and UBSan in build-sanitize/
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "${1:-}" in
  "") ;;
  --sanitize)
    build_dir=build-sanitize
    options=(-DQUORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_BUILD_BENCHMARKS=OFF)
    ;;
  *)
    echo "usage: tools/run-tests.sh [--sanitize]" >&2
    exit 2
    ;;
esac

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_TESTS=ON "${options[@]}"
cmake --build "$build_dir" -j"${QUORVEL_JOBS:-$(nproc)}"
ctest --test-dir "$build_dir" --output-on-failure -j2
