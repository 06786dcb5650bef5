#!/usr/bin/env bash
# Times the results window on a big page: Start to the end of the run, each
# header-click sort and each filter, on a generated page of LINES lines (two
# rows a line; default 30000, so 60,000 rows). Uses the build in build/
# (built by tools/run-tests.sh) and needs no display.
# Usage: tools/measure-results-window.sh [LINES]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DQUORVEL_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target results_window_measure -j"${QUORVEL_JOBS:-$(nproc)}"
QT_QPA_PLATFORM=offscreen build/bin/results_window_measure "${1:-30000}"
