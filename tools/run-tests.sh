#!/usr/bin/env bash
# Builds Quorvel with warnings as errors and runs every test.
# Usage: tools/run-tests.sh [--sanitize | --thread]
#   --sanitize  Debug build with AddressSanitizer and UBSan in build-sanitize/
#   --thread    ThreadSanitizer build of quorvel-check in build-tsan/ and the
#               tests that run it, or the run, over sites with several jobs
#               (anchors, web links against loopback servers); any race fails
#               the run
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
  --thread)
    tools/install-deps.sh
    cmake -S . -B build-tsan -G Ninja -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_TESTS=ON \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
      -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
    cmake --build build-tsan -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel-check cli_tests run_tests \
      web_tests log_tests
    # The tests start quorvel-check as a program of its own; it inherits these.
    export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
    for tests in cli_tests run_tests web_tests log_tests; do build-tsan/tests/"$tests"; done
    exit 0
    ;;
  *)
    echo "usage: tools/run-tests.sh [--sanitize | --thread]" >&2
    exit 2
    ;;
esac

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DQUORVEL_WERROR=ON -DQUORVEL_BUILD_TESTS=ON "${options[@]}"
cmake --build "$build_dir" -j"${QUORVEL_JOBS:-$(nproc)}"
ctest --test-dir "$build_dir" --output-on-failure -j2
