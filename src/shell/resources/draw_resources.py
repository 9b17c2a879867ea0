#!/usr/bin/env python3
"""Draws the shell's bundle pictures (camera dot, display icons) and writes the
display database that names them. Run from anywhere; writes into
bundle/Resources/. Pictures are drawn with 4x4 supersampling."""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[3]
RESOURCES = ROOT / "bundle" / "Resources"
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) with a in 0..1, or None for nothing."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if colour is None:
                        continue
                    r, g, b, a = colour
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
        rows.append(row)
    return rows


def camera(x, y, size=34.0):
    """A lens seen head-on: dark housing ring, blue-black glass, a small glint."""
    c = size / 2
    d = math.hypot(x - c, y - c)
    if d > c:
        return None
    if d > c * 0.78:
        return (22, 22, 26, 1.0)
    if d > c * 0.70:
        return (8, 8, 10, 1.0)
    # Glass: a faint blue gradient towards the centre.
    t = d / (c * 0.70)
    glass = (int(14 + 18 * (1 - t)), int(20 + 26 * (1 - t)), int(38 + 40 * (1 - t)), 1.0)
    gx, gy = c - c * 0.28, c - c * 0.28
    if math.hypot(x - gx, y - gy) < c * 0.13:
        return (120, 150, 200, 1.0)
    if math.hypot(x - (c + c * 0.2), y - (c + c * 0.22)) < c * 0.06:
        return (70, 90, 140, 1.0)
    return glass


def rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius


def monitor(style):
    """Display icons on a 128-point canvas: the panel, its screen and a stand."""
    frame_colour = (58, 60, 66, 1.0)
    screen_top = (70, 132, 210, 1.0)
    screen_bottom = (28, 66, 140, 1.0)
    stand_colour = (150, 152, 158, 1.0)

    def shade(x, y):
        if style == "generic":
            panel, screen, radius = (10, 18, 118, 92), (16, 24, 112, 86), 6
            if rounded_rect(x, y, 54, 90, 74, 108, 1) or rounded_rect(x, y, 36, 106, 92, 114, 3):
                return stand_colour
        elif style == "wide":
            panel, screen, radius = (4, 28, 124, 88), (8, 32, 120, 84), 4
            if rounded_rect(x, y, 58, 86, 70, 106, 1) or rounded_rect(x, y, 40, 104, 88, 110, 3):
                return stand_colour
        elif style == "studio":
            panel, screen, radius = (14, 12, 114, 82), (17, 15, 111, 79), 5
            # A slanted aluminium stand.
            if 82 <= y <= 112 and abs(x - (64 + (y - 82) * 0.25)) < 9:
                return stand_colour
            if rounded_rect(x, y, 40, 110, 96, 116, 3):
                return stand_colour
        else:  # all-in-one, with a chin below the screen
            panel, screen, radius = (12, 14, 116, 96), (16, 18, 112, 80), 6
            if 96 <= y <= 110 and abs(x - 64) < 10:
                return stand_colour
            if rounded_rect(x, y, 42, 108, 86, 114, 3):
                return stand_colour
            if rounded_rect(x, y, *panel, radius) and y > 80:
                return (196, 198, 204, 1.0)
        if rounded_rect(x, y, *screen, 1):
            t = (y - screen[1]) / (screen[3] - screen[1])
            return tuple(int(a + (b - a) * t) for a, b in zip(screen_top[:3], screen_bottom[:3])) + (1.0,)
        if rounded_rect(x, y, *panel, radius):
            return frame_colour
        return None

    return shade


DATABASE = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>vendors</key>
  <dict>
    <key>610</key>
    <dict>
      <key>display-icon</key>
      <string>display-allinone</string>
      <key>products</key>
      <dict>
        <key>9cb6</key>
        <dict>
          <key>display-icon</key>
          <string>display-studio</string>
        </dict>
        <key>ae22</key>
        <dict>
          <key>display-resolution-preview-icon</key>
          <string>display-wide</string>
        </dict>
      </dict>
    </dict>
    <key>10ac</key>
    <dict>
      <key>display-icon</key>
      <string>display-wide</string>
      <key>products</key>
      <dict>
        <key>a0c4</key>
        <dict>
          <key>display-icon</key>
          <string>Icons/display-studio.png</string>
        </dict>
        <key>41b0</key>
        <dict>
          <key>display-icon</key>
          <string>public.generic-lcd</string>
        </dict>
      </dict>
    </dict>
    <key>4c2d</key>
    <dict>
      <key>products</key>
      <dict>
        <key>0f00</key>
        <dict>
          <key>display-icon</key>
          <string>display-wide</string>
        </dict>
      </dict>
    </dict>
    <key>1e6d</key>
    <dict/>
  </dict>
</dict>
</plist>
"""


def main():
    write_png(RESOURCES / "camera_34w.png", 34, 34, render(34, 34, camera))
    icons = RESOURCES / "DisplayIcons"
    for name, style in (("public.generic-lcd", "generic"), ("display-wide", "wide"),
                        ("display-studio", "studio"), ("display-allinone", "allinone")):
        write_png(icons / f"{name}.png", 128, 128, render(128, 128, monitor(style)))
    displays = RESOURCES / "Displays"
    (displays / "Icons").mkdir(parents=True, exist_ok=True)
    write_png(displays / "Icons" / "display-studio.png", 128, 128, render(128, 128, monitor("studio")))
    (displays / "Icons.plist").write_text(DATABASE)


if __name__ == "__main__":
    main()
