#!/usr/bin/env bash
# Sets up, builds and starts the game. Without a display the game runs headless
# and prints what it does. Arguments are passed on to the game (see README).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
if [[ " $* " == *" --help "* || " $* " == *" -h "* ]]; then
    cat <<'USAGE'
Usage: ./play.sh [game options]

Installs the packages the game needs (apt-get, only what is missing), builds it (Release) and starts it.
  With a display (DISPLAY or WAYLAND_DISPLAY): the game opens its window.
  Without one: the game plays a short school day by itself (title, Start, walk to the reception, book a
  lesson, board the lesson car, drive out of the car park, get out), prints one line per step and a
  summary, and ends within seconds. It plays in its own folder (~/.local/share/velmora/headless-demo),
  never in your saves.
  SDL_VIDEODRIVER=offscreen (or any driver named) is always obeyed, e.g. for screenshots without a display.
USAGE
    if [[ -x "$ROOT/build/bin/velmora" ]]; then
        echo
        "$ROOT/build/bin/velmora" --help
    else
        echo
        echo "The game's options (see README.md) are listed here once ./play.sh has built it."
    fi
    exit 0
fi
"$ROOT/scripts/setup.sh"
VELMORA_TESTS=OFF "$ROOT/scripts/build.sh" -DVELMORA_TESTS=OFF
exec "$ROOT/build/bin/velmora" "$@"
