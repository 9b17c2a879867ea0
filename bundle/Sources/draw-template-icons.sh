#!/usr/bin/env bash
# Draws the gallery tiles' five template images (black on transparent, at
# twice their 128 x 80 point size) and the options button's picture into
# bundle/Resources. Run it again after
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

# The options button's action picture, a gear (black on transparent, at twice
# its 18 point size), under the name AppKit gives the system's action image,
# which GNUstep does not have: the name finds it in the bundle.
convert -size 36x36 xc:none -stroke black -strokewidth 6 \
  -draw "line 18,2 18,34" -draw "line 2,18 34,18" -draw "line 6.7,6.7 29.3,29.3" -draw "line 29.3,6.7 6.7,29.3" \
  -stroke none -fill black -draw "circle 18,18 18,6" \
  \( -size 36x36 xc:none -fill black -draw "circle 18,18 18,13" \) -compose DstOut -composite \
  -define png:color-type=6 PNG32:NSActionTemplate.png

# The update window's pictures that GNUstep lacks, under the names AppKit
# gives them (black on transparent, drawn at four times their 16 point size
# and scaled down): the options rows' Update Now, Download and Save pictures
# and the Back buttons' left arrow.
small() {
  convert -size 64x64 xc:none "$@" -resize 16x16 -define png:color-type=6 PNG32:"$name.png"
}
name=NSRefreshFreestandingTemplate small \
  -fill none -stroke black -strokewidth 7 -draw "arc 10,10 54,54 -60,250" \
  -stroke none -fill black -draw "polygon 40,2 62,16 38,30"
name=NSTouchBarDownloadTemplate small \
  -stroke none -fill black -draw "rectangle 28,4 36,34" -draw "polygon 12,28 52,28 32,48" \
  -draw "rectangle 6,54 58,60"
name=NSToolbarFolderMoveTo small \
  -stroke none -fill black -draw "roundrectangle 4,16 60,56 4,4" -draw "roundrectangle 4,10 28,20 3,3" \
  \( -size 64x64 xc:none -fill black -draw "rectangle 14,32 38,40" -draw "polygon 36,24 52,36 36,48" \) \
  -compose DstOut -composite
name=NSGoLeftTemplate small \
  -fill none -stroke black -strokewidth 9 -draw "polyline 42,8 18,32 42,56"
