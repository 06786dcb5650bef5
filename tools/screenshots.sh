#!/usr/bin/env bash
# Saves a PNG of every window and dialog of the desktop program, drawn on a
# virtual X display, into build/screenshots/ (or the folder given).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=${1:-build/screenshots}
tools/install-deps.sh
cmake -S . -B build -G Ninja -DQUORVEL_BUILD_GUI=ON
cmake --build build -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel-screenshots

# A private display, ended with the script.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X${display#:} ]] && break
  sleep 0.1
done

mkdir -p "$out"
DISPLAY=$display QT_QPA_PLATFORM=xcb build/bin/quorvel-screenshots "$out" examples/site/index.htm
echo "Screenshots are in $out"
