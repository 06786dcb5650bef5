#!/usr/bin/env bash
# Builds and runs the benchmarks; arguments go to the benchmark program
# (for example --benchmark_filter=Scan).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_BUILD_BENCHMARKS=ON
cmake --build build -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel_bench
exec build/bin/quorvel_bench "$@"
