#!/usr/bin/env bash
# Installs what is missing, builds Tavrion and starts it on the desktop with a demo
# tenant. The demo root folder (~/TavrionDemo, or $TAVRION_DEMO) is created on first use
# and kept; the program itself asks for the tenant's name and the first user.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/programm -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRION_TESTS=OFF -DTAVRION_BENCH=OFF >/dev/null
cmake --build build/programm

programm="$PWD/build/programm/bin/tavrion"
demo="${TAVRION_DEMO:-$HOME/TavrionDemo}"
mkdir -p "$demo"

# The installation's fixed settings (letterhead and print texts) are prepared outside
# the program; the demo brings its own.
persoenlich="$("$programm" --ordner)"
mkdir -p "$persoenlich"
[ -e "$persoenlich/Tavrion.stf" ] || cp share/demo/Tavrion.stf "$persoenlich/Tavrion.stf"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Keine Anzeige gefunden: Tavrion braucht einen Desktop."
    echo "Ohne Bildschirm geht es mit einem virtuellen X-Server:"
    echo "    xvfb-run -a ./start.sh"
    exit 1
fi
exec "$programm" "PFAD:$demo" "$@"
