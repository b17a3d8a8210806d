#!/usr/bin/env bash
# Installs every Debian package that building and testing Tavrion needs.
# Runs as root or through sudo; does nothing when everything is there already.
set -euo pipefail

PAKETE=(
    build-essential cmake ninja-build ccache pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools
    libgtest-dev libgmock-dev googletest libbenchmark-dev libsqlite3-dev
    libsdl2-mixer-dev espeak-ng sox
    libsodium-dev tzdata
    liblouis-dev liblouis-data
    libx11-dev libxtst-dev xvfb xauth xdotool
    orca at-spi2-core python3-pyatspi dbus dbus-x11
    libcurl4-openssl-dev libgmime-3.0-dev python3-aiosmtpd openssl ca-certificates
    poppler-utils fonts-liberation
    dovecot-core dovecot-pop3d
)

fehlend=()
for p in "${PAKETE[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        fehlend+=("$p")
    fi
done
[ ${#fehlend[@]} -eq 0 ] && exit 0

als_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Fehlende Pakete: ${fehlend[*]} (bitte als root installieren)" >&2; exit 1; }
    als_root=(sudo)
fi
echo "Installiere: ${fehlend[*]}"
export DEBIAN_FRONTEND=noninteractive
"${als_root[@]}" apt-get update -qq
"${als_root[@]}" apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
