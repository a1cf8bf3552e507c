#!/usr/bin/env bash
# Soak: the game binary (the sanitizer build) plays each level headless for FRAMES frames
# with scripted input that walks, turns, shoots and jumps in a loop; any sanitizer report,
# error exit or crash fails it. Levels run JOBS at a time.
# Usage: tests/hardening/soak.sh BINARY [FRAMES] [JOBS]
set -uo pipefail
bin=${1:?usage: soak.sh BINARY [FRAMES] [JOBS]}
frames=${2:-20000}
jobs=${3:-2}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
levels=$(ls "$root"/data/levels/level*.json | sed 's/.*level\([0-9]*\)\.json/\1/' | sort -n)

# One cycle of input every 600 frames, from frame 30 to the end.
script() {
  local level=$1 f
  echo '{"events": ['
  # Level 1 starts without a briefing.
  [ "$level" -gt 1 ] && echo "{\"frame\": 5, \"click\": \"briefing${level}Go\"},"
  for ((f = 30; f + 600 <= frames; f += 600)); do
    cat <<CYCLE
{"frame": $f, "axis": "Vertical", "value": 1},
{"frame": $((f + 60)), "axis": "Mouse X", "value": 2},
{"frame": $((f + 90)), "axis": "Mouse X", "value": 0},
{"frame": $((f + 120)), "press": "Fire1"},
{"frame": $((f + 200)), "release": "Fire1"},
{"frame": $((f + 240)), "tap": "Jump"},
{"frame": $((f + 300)), "axis": "Horizontal", "value": -1},
{"frame": $((f + 360)), "axis": "Horizontal", "value": 0},
{"frame": $((f + 400)), "tap": "Reload"},
{"frame": $((f + 450)), "axis": "Vertical", "value": -1},
{"frame": $((f + 500)), "tap": "Enter"},
{"frame": $((f + 560)), "axis": "Vertical", "value": 0},
CYCLE
  done
  echo '{"frame": 0, "axis": "Vertical", "value": 0}]}'
}

run() {
  local level=$1 out="$work/level$1.log"
  script "$level" > "$work/level$level.json"
  local start=$SECONDS
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" SDL_VIDEODRIVER=offscreen \
    "$bin" --headless --scene 4 --level "$level" --frames "$frames" \
    --script "$work/level$level.json" --data-dir "$work/data$level" > "$out" 2>&1
  local rc=$?
  if [ $rc -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$out"; then
    echo "level $level: FAILED (exit $rc, $((SECONDS - start)) s)"
    grep -E -A30 'Sanitizer|runtime error:' "$out" | head -60
    tail -n 20 "$out"
    return 1
  fi
  echo "level $level: $frames frames clean ($((SECONDS - start)) s)"
}

export -f run script
export bin frames work root
start=$SECONDS
if printf '%s\n' $levels | xargs -P "$jobs" -I{} bash -c 'run {}'; then
  echo "soak: every level clean in $((SECONDS - start)) s"
else
  echo "soak: FAILED"
  exit 1
fi
