#!/usr/bin/env bash
# Renders the program icon resources/icons/tagwacht.svg into the PNG sizes of the desktop's icon
# theme (resources/icons/hicolor/<N>x<N>/apps/tagwacht.png). The PNGs are committed; run this
# again after changing the SVG. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio tagwacht.svg \
        --output "hicolor/${size}x${size}/apps/tagwacht.png"
done
