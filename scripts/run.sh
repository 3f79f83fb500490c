#!/usr/bin/env bash
# Installs what the project needs, builds, and opens the menu on the sample
# build. Without a display it says how to run it headless instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default

if [ -x build/vellmora-menu ]; then
  exec build/vellmora-menu "$@"
fi
# Without the window host, show what the menu does through the trace host.
exec build/vellmora-menu-trace "$@" </dev/null
