#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs
# each for the given time. Fails on the first finding; the input that caused
# it is kept in build-fuzz/findings/.
# Usage: tools/run-fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  time per target (default 60)
#   TARGET   e.g. page_scan; all targets when none is named
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(page_scan page_rewriters template_repair log_template_filler settings_store
    link_scan_judge kept_record report_writers)
fi

tools/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_BUILD_FUZZERS=ON -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCHMARKS=OFF \
  -DQUORVEL_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j"${QUORVEL_JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzzer}"

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  # New inputs go to a working corpus; the checked-in seeds stay small.
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "run-fuzz: $target for ${seconds}s"
  build-fuzz/fuzz/"$target"_fuzzer "$corpus" fuzz/corpus/"$target" \
    -dict=fuzz/quorvel.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1
done
echo "run-fuzz: no findings"
