#!/usr/bin/env bash
# Builds the fuzzers with clang (`cmake --preset fuzz`) and runs each one for a
# bounded time. On a crash it prints the input that reproduces it and the
# command to replay it, and the script exits non-zero.
#
#   scripts/fuzz.sh [SECONDS] [FUZZER...]
#
# SECONDS per fuzzer defaults to 60; the fuzzers default to all three
# (fuzz_world_json fuzz_page_address fuzz_form_roundtrip). FUZZ_BUILD_DIR picks
# the build folder (default: the preset's build-fuzz). The seeds in
# fuzz/corpus/ are read but never written: what a run finds is kept in
# $FUZZ_BUILD_DIR/fuzz/found/<fuzzer>/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
fuzzers=("$@")
[[ ${#fuzzers[@]} -gt 0 ]] || fuzzers=(fuzz_world_json fuzz_page_address fuzz_form_roundtrip)
build=${FUZZ_BUILD_DIR:-build-fuzz}

cmake --preset fuzz -B "$build" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" --target "${fuzzers[@]}"

failed=0
for fuzzer in "${fuzzers[@]}"; do
  found="$build/fuzz/found/$fuzzer"
  artifacts="$build/fuzz/artifacts/$fuzzer"
  mkdir -p "$found" "$artifacts"
  log="$build/fuzz/$fuzzer.log"
  echo "== $fuzzer for ${seconds}s"
  if "$build/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$found" "fuzz/corpus/$fuzzer" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
    continue
  fi
  failed=1
  echo "!! $fuzzer failed; its output is in $log; the end of it:"
  tail -n 40 "$log"
  for input in "$artifacts"/*; do
    [[ -f $input ]] || continue
    echo "-- reproducing input $input ($(stat -c %s "$input") bytes):"
    od -A x -t x1z -v "$input" | head -n 64
    echo "-- replay with: $build/fuzz/$fuzzer $input"
  done
done
exit "$failed"
