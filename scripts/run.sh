#!/usr/bin/env bash
# Installs what the project needs, builds, and opens the menu on the sample
# build. Without a display the window host says so and names the headless ways.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
exec build/vellmora-menu "$@"
