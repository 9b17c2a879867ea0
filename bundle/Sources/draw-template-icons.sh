#!/usr/bin/env bash
# Draws the gallery tiles' five template images (black on transparent, at
# twice their 128 x 80 point size) into bundle/Resources. Run it again after
# changing a drawing; the PNG files are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/../Resources"

draw() {
  convert -size 256x160 xc:none -fill none -stroke black -strokewidth 8 "$@" \
    -define png:color-type=6 PNG32:"$name.png"
}

# A display on a stand.
name=displayTemplate draw \
  -draw "roundrectangle 40,12 216,122 10,10" \
  -strokewidth 0 -fill black -draw "rectangle 120,122 136,140" -draw "roundrectangle 88,138 168,148 4,4"

# A laptop: its screen above a flat base.
name=laptopcomputerTemplate draw \
  -draw "roundrectangle 52,16 204,118 8,8" \
  -strokewidth 0 -fill black -draw "roundrectangle 24,126 232,140 5,5"

# An all-in-one desktop: a screen with a wide chin on a stand.
name=desktopcomputerTemplate draw \
  -draw "roundrectangle 36,8 220,128 10,10" -draw "line 40,104 216,104" \
  -strokewidth 0 -fill black -draw "rectangle 114,128 142,144" -draw "roundrectangle 84,142 172,150 4,4"

# Two displays side by side, the custom size.
name=display_2Template draw \
  -draw "roundrectangle 20,34 124,104 8,8" -draw "roundrectangle 132,14 236,104 8,8" \
  -strokewidth 0 -fill black -draw "rectangle 66,104 78,124" -draw "rectangle 178,104 190,124" \
  -draw "roundrectangle 44,122 212,130 4,4"

# A laptop whose screen has a camera housing at the top centre.
name=laptopcomputerNotchedTemplate draw \
  -draw "roundrectangle 52,16 204,118 8,8" \
  -strokewidth 0 -fill black -draw "roundrectangle 24,126 232,140 5,5" \
  -draw "roundrectangle 108,16 148,30 5,5"
