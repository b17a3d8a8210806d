#!/usr/bin/env bash
# Starts a built Tavrion on the desktop with the demo tenant (~/TavrionDemo, or
# $TAVRION_DEMO). The program itself asks, on first use, whether to create that folder,
# for the tenant's name and for the first user.
#   scripts/programm-starten.sh PROGRAMM [ARGUMENTE...]
# On a machine whose sound output cannot be opened the program would refuse to start
# (that is its rule: a blind user must not work without the sounds unknowingly); here it
# starts with SDL's dummy driver instead and says so, on the terminal and in its status
# memo. TAVRION_STUMM=1 does the same on purpose.
set -euo pipefail
programm="$1"
shift
quelle="$(cd "$(dirname "$0")/.." && pwd)"
demo="${TAVRION_DEMO:-$HOME/TavrionDemo}"

# The installation's fixed settings (letterhead and print texts) are prepared outside
# the program; the demo brings its own.
persoenlich="$("$programm" --ordner)"
mkdir -p "$persoenlich"
[ -e "$persoenlich/Tavrion.stf" ] || cp "$quelle/share/demo/Tavrion.stf" "$persoenlich/Tavrion.stf"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Keine Anzeige gefunden: Tavrion braucht einen Desktop."
    echo "Ohne Bildschirm geht es mit einem virtuellen X-Server:"
    echo "    xvfb-run -a ./start.sh"
    exit 1
fi

case "${TAVRION_STUMM:-}" in
"" | 0)
    # Only the reason the program gives; the sound libraries' own chatter stays out.
    if ! grund="$("$programm" --audio-pruefen 2>/dev/null)"; then
        echo "Kein Audiogerät zu öffnen (${grund:-ohne Angabe von Gründen}):"
        echo "Tavrion startet ohne Klänge."
        export TAVRION_STUMM=1
    fi
    ;;
*)
    echo "TAVRION_STUMM=$TAVRION_STUMM: Tavrion startet ohne Klänge."
    ;;
esac
exec "$programm" "PFAD:$demo" "$@"
