#!/usr/bin/env bash
# The window host's costs beside a bare SDL2 + Dear ImGui window
# (bench/bare_window.cpp: one label, one button, DejaVu Sans, the same
# software renderer), both on one private Xvfb display in one run, so that
# the figures that matter are ratios that a busy or a fast machine leaves
# alone. bench/present_probe.cpp is preloaded into both and notes the time and
# the peak resident memory at every SDL_RenderPresent. For each program and
# run:
#
#   first frame     wall time from just before the start to the first present
#   first-frame RSS the peak resident memory at that present
#   idle CPU        CPU time of all threads over IDLE_SECONDS (default 5) with
#                   no input (/proc/PID/task/*/schedstat), and frames presented
#   pointer CPU     the same while the pointer moves over the still window at
#                   about 100 Hz for 5 s (xdotool), and frames presented
#   click           from just before a click (xdotool) to the last frame
#                   presented within a second after it: the time until the
#                   screen it leads to is drawn and settled. The host clicks
#                   About on the Main screen, the baseline its button.
#   4K              the same program in a 3840x2160 window: the first frame
#                   and its memory, a typed character (host: into the focused
#                   name field; the baseline has no field), the click, and
#                   the peak resident memory after it
#
#   scripts/bench-window.sh [RUNS]      (default 3; figures are medians)
#
# BENCH_BUILD_DIR picks the build folder (default: the default preset's);
# HOST_ARGS reaches the host (HOST_ARGS=--accelerated draws through the
# graphics driver). The click positions follow the Main screen's layout
# (builtin/vellmora_menu/init.cpp); a click that misses is reported, not
# measured. Nothing is asserted; the figures go to docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
idle=${IDLE_SECONDS:-5}
build=${BENCH_BUILD_DIR:-build}
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh"; exit 1; }
done
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j 4 --target vellmora-menu vellmora_menu present_probe bare_window >/dev/null
host="$build/vellmora-menu"
bare="$build/bench/bare_window"
probe="$(realpath "$build/bench/libpresent_probe.so")"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, large enough for the 4K window; Xvfb picks a free
# number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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

# The Main screen's About button and name field, and the baseline's button, in
# window pixels. The landscape Main form and the centres of its About button
# and name field, in form units (builtin/vellmora_menu/init.cpp), placed below
# the caption band with as much below it (apps/window/layout.cpp).
main_form="17, 10.6"
about_centre="0.4 + 3.9 / 2, 9.25 + 0.95 / 2"
name_centre="0.4 + 16.2 / 2, 3.7 + 0.9 / 2"
form_point() {  # W H "X, Y"
  python3 -c "
w, h = $1, $2
fw, fh = $main_form
x, y = $3
caption = min(32, max(12, round(min(w, h) / 44)))
band = max(28, round(caption * 1.65))
band = band if h >= 8 * band else 0
scale = min(w / fw, (h - 2 * band) / fh)
left, top = (w - fw * scale) / 2, band + (h - 2 * band - fh * scale) / 2
print(round(left + x * scale), round(top + y * scale))"
}
about_at() { form_point "$1" "$2" "$about_centre"; }
name_at() { form_point "$1" "$2" "$name_centre"; }
bare_button_at() { echo "$(($1 / 2)) $(($2 / 2))"; }

# Starts program $1 ("host" or "bare") at W x H; sets app_pid, window, and
# first_ms / first_kb of its first present.
presents=
start_app() {
  local kind=$1 w=$2 h=$3 tag=$4
  presents="$work/presents-$tag"
  : >"$presents"
  local started
  started=$(now_ns)
  if [[ $kind == host ]]; then
    env LD_PRELOAD="$probe" VELLMORA_PROBE_FILE="$presents" "$host" --size "$w,$h" \
      --settings "$work/settings-$tag.txt" --log "$work/log-$tag" ${HOST_ARGS:-} \
      >"$work/out-$tag" 2>&1 &
  else
    env LD_PRELOAD="$probe" VELLMORA_PROBE_FILE="$presents" "$bare" --width "$w" --height "$h" \
      >"$work/out-$tag" 2>&1 &
  fi
  app_pid=$!
  for _ in $(seq 400); do [[ -s $presents ]] && break; sleep 0.0125; done
  if [[ ! -s $presents ]]; then
    echo "$kind: no frame within 5 s; it said:"
    cat "$work/out-$tag"
    exit 1
  fi
  local pid first
  read -r pid first first_kb <"$presents"
  first_ms=$(((first - started) / 1000000))
  window=$(xdotool search --sync --pid "$app_pid" | head -n1)
}

stop_app() {
  kill -TERM "$app_pid"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# CPU ms and frames over the time that command "$@" takes.
measure_cpu() {
  local frames_before cpu_before
  frames_before=$(wc -l <"$presents")
  cpu_before=$(cpu_ns "$app_pid")
  "$@"
  cpu_ms=$((($(cpu_ns "$app_pid") - cpu_before) / 1000000))
  frames=$(($(wc -l <"$presents") - frames_before))
}

# Pointer moves go through XTEST as relative motion: SDL (and so ImGui) reads
# the pointer's place from the input devices' own events, which a warp of the
# pointer (xdotool's absolute move) does not send.
point() {  # moves the pointer to window pixel X Y and lets hover settle
  xdotool mousemove --window "$window" "$1" "$2" mousemove_relative 1 0 \
    mousemove_relative -- -1 0
  sleep 0.3
}

# 500 pointer moves 10 ms apart, back and forth in five rows over the window's
# middle, across every control there, in one xdotool process.
pointer_sweep() {
  local w=$1 h=$2 args=() i dx dy step=$(($1 * 3 / 400))
  point $((w / 8)) $((h / 4))
  for i in $(seq 0 499); do
    dx=$(((i / 100) % 2 ? -step : step))
    dy=$((i % 100 == 99 ? h / 10 : 0))
    args+=(mousemove_relative -- "$dx" "$dy" sleep 0.01)
  done
  xdotool "${args[@]}"
}

# Milliseconds from just before input "$@" (an xdotool command) to the last
# present within a second after it.
latency() {
  local before stamp
  before=$(wc -l <"$presents")
  stamp=$(now_ns)
  xdotool "$@"
  sleep 1
  latency_ms=$(tail -n +"$((before + 1))" "$presents" |
    awk -v t="$stamp" '$2 >= t && $2 - t < 1e9 { last = $2 } END { printf "%.1f", last ? (last - t) / 1e6 : -1 }')
}

results="$work/results"
: >"$results"
note() { echo "$*" >>"$results"; }

for run in $(seq "$runs"); do
  for kind in bare host; do
    # At 1280x720: start, idle, pointer, click.
    start_app "$kind" 1280 720 "$kind-$run"
    note "$kind first_ms $first_ms"
    note "$kind first_mb $(awk -v k="$first_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
    sleep 1
    measure_cpu sleep "$idle"
    note "$kind idle_cpu_ms $cpu_ms"
    note "$kind idle_frames $frames"
    measure_cpu pointer_sweep 1280 720
    note "$kind pointer_cpu_ms $cpu_ms"
    note "$kind pointer_frames $frames"
    if [[ $kind == host ]]; then
      read -r x y < <(about_at 1280 720)
      shown=$(grep -c 'showing a form with buttons: Back' "$work/log-$kind-$run" || true)
    else
      read -r x y < <(bare_button_at 1280 720)
    fi
    point "$x" "$y"
    latency click 1
    if [[ $kind == host && $(grep -c 'showing a form with buttons: Back' "$work/log-$kind-$run") -eq $shown ]]; then
      echo "host: the click at $x,$y did not reach About (1280x720)"
    else
      note "$kind click_ms $latency_ms"
    fi
    stop_app

    # At 3840x2160: start, a typed character, a click, memory.
    start_app "$kind" 3840 2160 "$kind-4k-$run"
    note "$kind first_ms_4k $first_ms"
    note "$kind first_mb_4k $(awk -v k="$first_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
    sleep 1
    if [[ $kind == host ]]; then
      read -r x y < <(name_at 3840 2160)
      point "$x" "$y"
      latency key a
      note "$kind key_ms_4k $latency_ms"
      read -r x y < <(about_at 3840 2160)
      shown=$(grep -c 'showing a form with buttons: Back' "$work/log-$kind-4k-$run" || true)
    else
      read -r x y < <(bare_button_at 3840 2160)
    fi
    point "$x" "$y"
    latency click 1
    if [[ $kind == host && $(grep -c 'showing a form with buttons: Back' "$work/log-$kind-4k-$run") -eq $shown ]]; then
      echo "host: the click at $x,$y did not reach About (3840x2160)"
    else
      note "$kind click_ms_4k $latency_ms"
    fi
    note "$kind peak_mb_4k $(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$app_pid"/status)"
    stop_app
  done
done

python3 - "$results" "$runs" <<'EOF'
import statistics
import sys

figures = {}
for line in open(sys.argv[1]):
    kind, name, value = line.split()
    figures.setdefault(name, {}).setdefault(kind, []).append(float(value))

rows = [
    ("first_ms", "start to first presented frame, ms"),
    ("first_mb", "max RSS at the first frame, MB"),
    ("idle_cpu_ms", "CPU while idle, ms (frames)"),
    ("pointer_cpu_ms", "CPU, pointer moving 5 s at ~100 Hz, ms (frames)"),
    ("click_ms", "click to the new screen drawn, 1280x720, ms"),
    ("first_ms_4k", "start to first presented frame, 3840x2160, ms"),
    ("key_ms_4k", "typed character drawn, 3840x2160, ms"),
    ("click_ms_4k", "click to the new screen drawn, 3840x2160, ms"),
    ("first_mb_4k", "max RSS at the first frame, 3840x2160, MB"),
    ("peak_mb_4k", "max RSS after the click, 3840x2160, MB"),
]
print(f"medians of {sys.argv[2]} runs; ratio = host / baseline")
print(f"{'figure':50} {'host':>10} {'baseline':>10} {'ratio':>7}")
for name, title in rows:
    kinds = figures.get(name, {})
    host = statistics.median(kinds["host"]) if "host" in kinds else None
    bare = statistics.median(kinds["bare"]) if "bare" in kinds else None
    frames = {k: figures.get(name.replace("cpu_ms", "frames"), {}).get(k) for k in ("host", "bare")}

    def shown(value, kind):
        if value is None:
            return "-"
        text = f"{value:.1f}"
        if name.endswith("cpu_ms") and frames[kind]:
            text += f" ({statistics.median(frames[kind]):.0f})"
        return text

    ratio = f"{host / bare:.2f}" if host is not None and bare else "-"
    print(f"{title:50} {shown(host, 'host'):>10} {shown(bare, 'bare'):>10} {ratio:>7}")
# The host's key and click times at 4K against the baseline's click there,
# which is one frame of a bare window of that size.
bare_4k = figures.get("click_ms_4k", {}).get("bare")
if bare_4k:
    b = statistics.median(bare_4k)
    for name in ("key_ms_4k", "click_ms_4k"):
        h = figures.get(name, {}).get("host")
        if h:
            print(f"{name} / baseline click_ms_4k: {statistics.median(h) / b:.2f}")
EOF
