#!/usr/bin/env bash
# The window host's figures, taken on a private Xvfb display:
#
#   first frame   wall time from just before the host is started to its first
#                 SDL_RenderPresent, noted by bench/present_probe.cpp, which is
#                 preloaded so that the host itself needs no change
#   idle CPU      CPU time the host's threads use over IDLE_SECONDS (default
#                 10) of the Main screen with no input, from
#                 /proc/PID/task/*/schedstat, as a share of one core; also the
#                 frames presented meanwhile (the host draws only on change)
#   peak memory   the maximum resident set size over the whole run
#                 (/usr/bin/time -v), after the host is asked to quit (SIGTERM)
#   screenshot    wall time and peak memory of one --screenshot run, which
#                 needs no display
#
#   scripts/bench-window.sh [RUNS]      (RUNS of the windowed measure, default 3)
#
# BENCH_BUILD_DIR picks the build folder (default: the default preset's). The
# environment reaches the host; HOST_ARGS=--accelerated measures it drawing
# through the graphics driver (see docs/performance.md).
# Nothing is asserted; the figures go to docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
idle=${IDLE_SECONDS:-10}
build=${BENCH_BUILD_DIR:-build}
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target vellmora-menu vellmora_menu present_probe >/dev/null
host="$build/vellmora-menu"
probe="$(realpath "$build/bench/libpresent_probe.so")"

work=$(mktemp -d)
xvfb_pid=
host_pid=
cleanup() {
  [[ -n $host_pid ]] && kill -KILL "$host_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

cpu_ns() {  # the summed on-CPU time of every thread of process $1
  local total=0 ns
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$stat" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}

now_ns() { date +%s%N; }

echo "run  first_frame_ms  idle_cpu_ms  idle_cpu_%_of_core  idle_frames  peak_rss_mb"
for run in $(seq "$runs"); do
  presents="$work/presents-$run"
  : >"$presents"
  started=$(now_ns)
  /usr/bin/time -v -o "$work/time-$run" env LD_PRELOAD="$probe" VELLMORA_PROBE_FILE="$presents" \
    "$host" --settings "$work/settings-$run.txt" --log "$work/host-$run.log" ${HOST_ARGS:-} \
    >"$work/out-$run" 2>&1 &
  time_pid=$!
  for _ in $(seq 200); do [[ -s $presents ]] && break; sleep 0.025; done
  if [[ ! -s $presents ]]; then
    echo "no frame within 5 s; the host said:"
    cat "$work/out-$run"
    exit 1
  fi
  read -r host_pid first <"$presents"
  first_ms=$(((first - started) / 1000000))

  # Let the first frames settle, then measure a stretch of doing nothing.
  sleep 1
  frames_before=$(wc -l <"$presents")
  cpu_before=$(cpu_ns "$host_pid")
  wall_before=$(now_ns)
  sleep "$idle"
  cpu_after=$(cpu_ns "$host_pid")
  wall_after=$(now_ns)
  frames_after=$(wc -l <"$presents")

  kill -TERM "$host_pid"
  for _ in $(seq 100); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$host_pid" 2>/dev/null || true
  wait "$time_pid" || true
  host_pid=
  rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time-$run")

  awk -v run="$run" -v first="$first_ms" -v cpu=$((cpu_after - cpu_before)) \
    -v wall=$((wall_after - wall_before)) -v frames=$((frames_after - frames_before)) \
    -v rss="$rss_kb" \
    'BEGIN { printf "%3d  %14d  %11.3f  %18.4f  %11d  %11.1f\n", run, first, cpu / 1e6, 100 * cpu / wall, frames, rss / 1024 }'
done

shot_started=$(now_ns)
/usr/bin/time -v -o "$work/time-shot" env -u DISPLAY \
  "$host" --settings "$work/settings-shot.txt" --screenshot "$work/main.png" >"$work/out-shot" 2>&1 \
  || { echo "screenshot run failed:"; cat "$work/out-shot"; exit 1; }
shot_ms=$((($(now_ns) - shot_started) / 1000000))
shot_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time-shot")
awk -v ms="$shot_ms" -v rss="$shot_kb" \
  'BEGIN { printf "screenshot run: %d ms, peak_rss_mb %.1f\n", ms, rss / 1024 }'
