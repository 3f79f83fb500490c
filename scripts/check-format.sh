#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (14, as Debian
# 12 ships it) makes of it under the repo's .clang-format. `--fix` rewrites
# the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  "$format" -i "${files[@]}"
else
  "$format" --dry-run -Werror "${files[@]}"
fi
