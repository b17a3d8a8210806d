#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs all tests.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --tests
# The whole tree keeps the project's format (.clang-format); `clang-format -i FILE` mends it.
find src tests tools bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/pruefung -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRION_SANITIZE=ON -DTAVRION_WERROR=ON
cmake --build build/pruefung
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/data/lsan-unterdrueckt.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/pruefung --output-on-failure -j "$(nproc)" "$@"
