#!/usr/bin/env bash
# Renders every screen of the menu and of the window host's own to
# docs/screenshots/, at three window sizes, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

host=${1:-build/vellmora-menu}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

printf '%s\n' '{"submit": {"about": "About"}}' >"$work/about.jsonl"
printf '%s\n' '{"submit": {"settings": "Settings"}}' >"$work/settings.jsonl"
printf '%s\n' '{"submit": {"name": "Ann", "password": "", "play": "Play"}}' >"$work/status.jsonl"
printf '%s\n' '{"submit": {"name": "Ann", "password": "secret", "play": "Play"}}' >"$work/game.jsonl"

shot() {  # name size [options...]
  local name=$1 size=$2
  shift 2
  "$host" --settings "$work/settings.txt" --size "$size" \
    --screenshot "$out/$name-${size/,/x}.png" "$@" 2>/dev/null
}

for size in 1280,720 720,1280 800,600; do
  shot main "$size"
  shot main-status "$size" --script "$work/status.jsonl"
  shot about "$size" --script "$work/about.jsonl"
  shot settings "$size" --script "$work/settings.jsonl"
  shot error "$size" --error-message "Connection timed out."
  shot reconnect "$size" --reconnect-request
  shot game "$size" --script "$work/game.jsonl"
  shot no-menu "$size" --set main_menu_script=/nonexistent/menu.so
done
echo "wrote $(ls "$out" | wc -l) screenshots to $out"
