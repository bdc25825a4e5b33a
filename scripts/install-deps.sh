#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tagwacht need, and nothing that is
# already there. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev
    libcurl4-openssl-dev ca-certificates libexpat1-dev
    python3 python3-aiosmtpd openssl faketime tzdata
    python3-icalendar python3-recurring-ical-events python3-vobject python3-radicale
    libarchive-dev libpcre2-dev zlib1g-dev unzip zip
    qt6-base-dev libgl-dev libx11-dev libqt6svg6 qt6-translations-l10n qt6-wayland
    qt6-multimedia-dev qt6-speech-dev qt6-speech-flite-plugin qt6-declarative-dev
    dbus-daemon pulseaudio
    poppler-utils qpdf xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core fluxbox weston
    dpkg-dev fakeroot file lintian desktop-file-utils appstream groff-base man-db
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
