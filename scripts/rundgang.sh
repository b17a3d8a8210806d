#!/usr/bin/env bash
# A newcomer's first start, by keys alone, on a virtual X server: fresh root folder,
# tenant name, first user, sign-in, main window. Pictures go to docs/rundgang/.
#   scripts/rundgang.sh PROGRAMM
set -euo pipefail
programm="$(realpath "$1")"
cd "$(dirname "$0")/.."
ziel="$PWD/docs/rundgang"
mkdir -p "$ziel"
arbeit="$(mktemp -d)"
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$arbeit"' EXIT

Xvfb :77 -screen 0 1024x640x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:77 SDL_AUDIODRIVER=dummy HOME="$arbeit/home"
mkdir -p "$HOME"
sleep 1
persoenlich="$("$programm" --ordner)"
mkdir -p "$persoenlich"
cp share/demo/Tavrion.stf "$persoenlich/"

bild() { sleep 1.2; import -window root "$ziel/$1.png"; }
"$programm" "PFAD:$arbeit/Mandant" &
bild 1-stammordner
xdotool key Return
bild 2-mandant
xdotool type "Sehhilfe Nord"
xdotool key Return
bild 3-mandant-angelegt
xdotool key Return
bild 4-anwenderverwaltung
xdotool key Return alt+h
bild 5-neuer-anwender
xdotool type "b"
xdotool key Tab
xdotool type "Bea Ahrens"
xdotool key Tab
xdotool type "Bea"
xdotool key Return
bild 6-anwender-angelegt
xdotool key alt+f
bild 7-anmeldung
xdotool key b
bild 8-hauptfenster
xdotool key Tab Escape
bild 9-beenden
xdotool key Return
wait
echo "Bilder in $ziel"
