#!/usr/bin/env bash
# Builds the game and its tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (plus libFuzzer for the fuzz targets) in build-sanitize/, and runs the whole suite there:
# any sanitizer report fails its test, so this run fails. The fuzz targets get a short run
# each (VELMORA_FUZZ_SECONDS, default 5). Called by .ci/run after ./test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VELMORA_SANITIZE_BUILD:-$ROOT/build-sanitize}"
"$ROOT/scripts/setup.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_TESTS=ON -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON \
  -DVELMORA_FUZZ_SECONDS="${VELMORA_FUZZ_SECONDS:-5}" "${launcher[@]}"
cmake --build "$BUILD" -j"$(nproc)"

export SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BUILD"
# The window and GL tests (render_tests) load the system's GL and X libraries, whose own
# allocations are never freed at exit: leak checking is for our code, memory errors are
# checked everywhere.
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 ctest --output-on-failure -j"$(nproc)" --timeout 900 -LE render_tests
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 ctest --output-on-failure -j"$(nproc)" --timeout 900 -L render_tests
