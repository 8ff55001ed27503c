#!/usr/bin/env bash
# Sets up, builds (warnings are errors) and runs the whole suite through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" -DVELMORA_TESTS=ON -DVELMORA_WERROR=ON
export SDL_AUDIODRIVER=dummy
cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
