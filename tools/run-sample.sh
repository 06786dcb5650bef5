#!/usr/bin/env bash
# Builds Quorvel and checks the bundled sample site with quorvel-check.
# The sample holds findings on purpose, so exit status 1 of quorvel-check
# (errors found) counts as success here.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel-check quorvel

log_folder=build/sample-log
mkdir -p "$log_folder"
# --no-settings: saved options such as AutoRepair would otherwise create
# documents inside examples/site.
status=0
build/bin/quorvel-check --no-settings --layout --limit GIF=2000 --log-folder "$log_folder" \
  examples/site/index.htm || status=$?
if ((status > 1)); then
  echo "run-sample: quorvel-check failed with exit status $status" >&2
  exit "$status"
fi
