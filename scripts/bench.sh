#!/usr/bin/env bash
# Builds and runs the menu benchmarks (Google Benchmark) in the default,
# optimised preset. Arguments go to the benchmark executable, e.g.
#   scripts/bench.sh --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#   scripts/bench.sh --benchmark_filter=press
# BENCH_BUILD_DIR picks the build folder (default: the preset's build).
# Nothing is asserted: the figures are for docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD_DIR:-build}
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target menu_bench
"$build/bench/menu_bench" "$@"
