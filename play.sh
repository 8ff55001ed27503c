#!/usr/bin/env bash
# Sets up, builds and starts the game. Without a display the game runs headless
# and prints what it does. Arguments are passed on to the game (see README).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
VELMORA_TESTS=OFF "$ROOT/scripts/build.sh" -DVELMORA_TESTS=OFF
exec "$ROOT/build/bin/velmora" "$@"
