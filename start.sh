#!/usr/bin/env bash
# Installs what is missing, builds Tavrion and starts it on the desktop with a demo
# tenant in ~/TavrionDemo (or $TAVRION_DEMO); see scripts/programm-starten.sh.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/programm -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRION_TESTS=OFF -DTAVRION_BENCH=OFF >/dev/null
cmake --build build/programm
exec scripts/programm-starten.sh "$PWD/build/programm/bin/tavrion" "$@"
