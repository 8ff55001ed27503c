#!/usr/bin/env bash
# The drawn-frame and windowed-memory figures on two cores of the software rasteriser, as the
# renderer's goals are stated: the least a frame of the highest level's shape costs on this GL
# (trivial shaders), frame medians/p99 and the per-pass breakdown for the title, walking and
# driving at each quality level, then the peak memory of a windowed game run.
# Usage: scripts/renderer_goals.sh [build-dir] [extra bench_render_game options]
set -euo pipefail
build="${1:-$(dirname "$0")/../build}"
shift || true
bench="$build/bin/bench_render_game"
game="$build/bin/velmora"
[[ -x "$bench" && -x "$game" ]] || { echo "build bench_render_game and velmora first (in $build)" >&2; exit 1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
SDL_VIDEODRIVER=offscreen taskset -c 0,1 "$bench" --floor --frames 200 | sed -e 1d -e '/^Peak resident/d'
SDL_VIDEODRIVER=offscreen taskset -c 0,1 "$bench" "$@"

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo
if [[ -x /usr/bin/time ]]; then
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -f "windowed game scene, 400 frames: peak RSS %M KB" \
        taskset -c 0,1 "$game" --data-dir "$data" --frames 400 --autostart >/dev/null
else
    echo "windowed memory: needs /usr/bin/time (Debian package 'time')"
fi
