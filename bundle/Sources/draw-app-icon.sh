#!/usr/bin/env bash
# Draws the application's icon for the desktop (256 x 256): a display whose
# top edge carries the notch. Run it again after changing the drawing; the
# PNG file is kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/../Packaging"
convert -size 256x256 xc:none \
  -fill '#2b3440' -draw "roundrectangle 16,40 240,200 18,18" \
  -fill '#7fb2e5' -draw "roundrectangle 28,52 228,188 8,8" \
  -fill black -draw "roundrectangle 96,48 160,70 10,10" -draw "rectangle 96,48 160,58" \
  -fill '#2b3440' -draw "rectangle 116,200 140,222" -draw "roundrectangle 80,218 176,230 5,5" \
  -define png:color-type=6 PNG32:skelby.png
