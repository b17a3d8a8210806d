#!/usr/bin/env bash
# Installs every Debian package that building and testing Tavrion needs.
# Runs as root or through sudo; does nothing when everything is there already.
# With --tests (the test command) a tool the tests need and cannot get ends it with an error.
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
    nodejs
    dovecot-core dovecot-pop3d
)

fehlend=()
for p in "${PAKETE[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        fehlend+=("$p")
    fi
done
# Debian's npm, unless the installed nodejs brings its own (a nodejs from elsewhere does,
# and conflicts with the Debian package).
command -v npm >/dev/null || fehlend+=(npm)

if [ ${#fehlend[@]} -gt 0 ]; then
    als_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Fehlende Pakete: ${fehlend[*]} (bitte als root installieren)" >&2; exit 1; }
        als_root=(sudo)
    fi
    echo "Installiere: ${fehlend[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${als_root[@]}" apt-get update -qq
    "${als_root[@]}" apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
fi

# The XSLT processor of the e-invoice check (third_party/einvoice/pruefen.sh), into the
# user's cache where that script looks, so the tests do not depend on a first-use install.
# Runs as the calling user, also when this script runs through sudo.
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tavrion-einvoice"
als_benutzer=()
if [ -n "${SUDO_USER:-}" ] && [ "$(id -u)" -eq 0 ]; then
    als_benutzer=(sudo -u "$SUDO_USER" -H)
    cache="$(getent passwd "$SUDO_USER" | cut -d: -f6)/.cache/tavrion-einvoice"
fi
if [ ! -x "$cache/node_modules/.bin/xslt3" ]; then
    echo "Installiere xslt3 für die Prüfung der E-Rechnungen nach $cache"
    "${als_benutzer[@]}" mkdir -p "$cache"
    if ! (cd "$cache" && "${als_benutzer[@]}" npm install --silent --no-audit --no-fund xslt3@2.7.0 >/dev/null); then
        # The program runs without it; the tests of the e-invoices cannot be valid.
        if [ "${1:-}" = "--tests" ]; then
            echo "Fehler: xslt3 ließ sich nicht aus dem npm-Verzeichnis installieren (kein Zugang zu registry.npmjs.org, oder ein Zertifikat, dem diese Maschine nicht traut); ohne es lassen sich die E-Rechnungen nicht prüfen. Bitte den Zugang herstellen und den Befehl wiederholen." >&2
            exit 1
        fi
        echo "Warnung: xslt3 ließ sich nicht installieren; die Prüfung der E-Rechnungen in den Tests fehlt." >&2
    fi
fi
