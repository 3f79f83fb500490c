#!/usr/bin/env bash
# Installs what the project needs, checks the C++ files' formatting, then
# builds with warnings as errors and runs every test twice: in the normal
# build and with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== clang-format"
bash scripts/check-format.sh

for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
