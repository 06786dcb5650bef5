#!/usr/bin/env bash
# Builds and runs the benchmarks: first the timings of a run against the bare
# loop (arguments go to the benchmark program, for example
# --benchmark_filter='/30000$'), then the peak memory of one run per page
# size, each in a process of its own since the peak resident set never goes
# down within a process. Between them, the web link checker against loopback
# servers (2,000 links over 127.0.0.2..127.0.0.51, each answer after 50 ms),
# and curl --parallel-max 32 asking the same links of the same servers.
#   QUORVEL_BENCH_BUILD_DIR  build folder (default build-bench, a Release
#                            build, so the shared build/ keeps its settings)
#   QUORVEL_BENCH_LINES      page sizes of the memory table
#                            (default "1000 30000 300000"; empty skips it)
#   QUORVEL_BENCH_WEB_LINKS   links of the web benchmark (default 2000; empty
#                            skips it)
#   QUORVEL_BENCH_SITES      page counts of the generated sites timed as whole
#                            quorvel-check processes with -j 1 and -j 2
#                            (default "1000 10000"; empty skips the sites)
#   QUORVEL_BENCH_PROCESSES  0 skips the whole-process figures
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=${QUORVEL_BENCH_BUILD_DIR:-build-bench}
memory_lines=${QUORVEL_BENCH_LINES-1000 30000 300000}
web_links=${QUORVEL_BENCH_WEB_LINKS-2000}
site_pages=${QUORVEL_BENCH_SITES-1000 10000}

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel_bench quorvel-check \
  quorvel_web_bench
bench="$build_dir/bin/quorvel_bench"

# The default half second gives the 30,000-line run one noisy iteration; a
# --benchmark_min_time among the arguments comes later and wins.
"$bench" --benchmark_min_time=2 "$@"

if [[ "${QUORVEL_BENCH_PROCESSES:-1}" != 0 ]]; then
  echo
  # The generated sites stay in the build folder, so later runs skip writing them.
  read -r -a sites <<<"$site_pages"
  python3 bench/process_bench.py "$build_dir/bin/quorvel-check" "$bench" "$build_dir/process-bench" \
    --site-pages "${sites[@]}"
fi

if [[ -n "$web_links" ]]; then
  echo
  # Beside curl --parallel-max 32 on the same servers, when curl is installed.
  curl_args=()
  if command -v curl >/dev/null; then curl_args=(--curl "$(command -v curl)"); fi
  "$build_dir/bin/quorvel_web_bench" --links "$web_links" "${curl_args[@]}"
fi

[[ -n "$memory_lines" ]] || exit 0
echo
echo "Peak memory of one run (VmHWM; growth = its rise over the resident set before the run):"
printf '%9s %13s %10s %18s %14s %15s\n' lines "peak RSS MB" "growth MB" "MB per 10k lines" "of it rows MB" "bare growth MB"
for lines in $memory_lines; do
  run=$("$bench" --peak-memory "$lines")
  bare=$("$bench" --peak-memory "$lines" --bare)
  # Each report is one line of key=value fields.
  awk -v run="$run" -v bare="$bare" '
    function fields(text, into,   parts, n, i, kv) {
      n = split(text, parts, " ")
      for (i = 1; i <= n; ++i) { split(parts[i], kv, "="); into[kv[1]] = kv[2] }
    }
    # Without a reset the peak before the run hides what it freed.
    function rise(f) {
      return f["hwm_after_kB"] - (f["peak_reset"] ? f["rss_before_kB"] : f["hwm_before_kB"])
    }
    BEGIN {
      fields(run, r); fields(bare, b)
      growth = rise(r) / 1024
      printf "%9d %13.1f %10.1f %18.2f %14.1f %15.1f\n", r["lines"], r["hwm_after_kB"] / 1024,
             growth, growth / (r["lines"] / 10000), r["row_bytes"] / 1048576,
             rise(b) / 1024
    }'
done
echo "(rows: what the view keeps, 2 rows a line; the rest is the engine's own.)"
