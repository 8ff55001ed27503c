#!/usr/bin/env bash
# Whole-process time from launch to the title's first frame, headless: 1 boot frame, 120 splash
# frames (2 s of game time, not paced when headless) and the title's first frame = 122 frames.
# Runs a fresh install, then a later start on the same data folder, a few times each.
# Usage: bench/boot_to_title.sh [build-dir] [runs]
set -euo pipefail

build="${1:-$(dirname "$0")/../build}"
runs="${2:-5}"
app="$build/bin/velmora"
[[ -x "$app" ]] || { echo "no $app: build the velmora target first" >&2; exit 1; }

frames=122
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

seconds() { # runs the app once and prints its wall time in seconds
    local t0 t1
    t0=$(date +%s.%N)
    "$app" --headless --frames "$frames" --data-dir "$1" >/dev/null 2>&1
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
}

echo "fresh install (s):"
for ((i = 0; i < runs; i++)); do
    rm -rf "$data"/*
    seconds "$data"
done
echo "later start (s):"
for ((i = 0; i < runs; i++)); do
    seconds "$data"
done
