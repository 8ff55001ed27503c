#!/usr/bin/env bash
# Longer fuzz runs: builds the fuzz targets with clang, libFuzzer, ASan and UBSan in build-fuzz/
# and runs each for SECONDS (default 300), or only the targets named.
#   scripts/fuzz.sh [SECONDS] [save_decoder|preferences|remote_config|input_script ...]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VELMORA_FUZZ_BUILD:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-300}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(save_decoder preferences remote_config input_script)
"$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_TESTS=ON -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TARGETS[@]/#/fuzz_}"
cd "$BUILD"
for t in "${TARGETS[@]}"; do
  mkdir -p "fuzz-work/$t"
  echo "== fuzz_$t for ${SECONDS_EACH} s"
  "bin/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "fuzz-work/$t" "$ROOT/fuzz/corpus/$t"
done
