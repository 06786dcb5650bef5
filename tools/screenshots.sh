#!/usr/bin/env bash
# Saves a PNG of every window and dialog of the desktop program, drawn on a
# virtual X display, into build/screenshots/ (or the folder given): one
# sub-folder per case, at 96 dpi with DejaVu Sans 8 and 10 pt, and at 1.5x
# and 2x scaling.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=${1:-build/screenshots}
# Built outside the source tree, so a clean checkout stays as it was.
build=${QUORVEL_SCREENSHOT_BUILD:-${TMPDIR:-/tmp}/quorvel-screenshots-build}
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DQUORVEL_BUILD_GUI=ON
cmake --build "$build" -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel-screenshots

# A private display, ended with the script.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1440x24 -dpi 96 -nolisten tcp &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X${display#:} ]] && break
  sleep 0.1
done

# name, scale factor, font
cases=(
  "1x-8pt 1 DejaVu Sans,8"
  "1x-10pt 1 DejaVu Sans,10"
  "1.5x 1.5 DejaVu Sans,9"
  "2x 2 DejaVu Sans,9"
)
for entry in "${cases[@]}"; do
  read -r name scale font <<<"$entry"
  mkdir -p "$out/$name"
  DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale QUORVEL_TOUR_FONT=$font \
    "$build"/bin/quorvel-screenshots "$out/$name" examples/site/index.htm >/dev/null
done
echo "Screenshots are in $out (${cases[*]%% *})"
