#!/usr/bin/env python3
"""Draws the interface test art as RGBA PNG files: white shapes with soft edges, tinted by the images
that use them.

    python3 tools/ui_art/make_ui_art.py [output folder]     (default: content/images/ui)

Shapes are signed distances sampled at 4 x 4 points per pixel, so edges are smooth and running it
again writes the same bytes. Standard library only.
"""

import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


def coverage(inside, x, y, samples=4):
    """Share of the pixel's sample points for which inside(px, py) holds."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded_rect(width, height, radius):
    def inside(px, py):
        qx = max(abs(px - width / 2) - (width / 2 - radius), 0)
        qy = max(abs(py - height / 2) - (height / 2 - radius), 0)
        return qx * qx + qy * qy <= radius * radius
    return inside


def panel(width, height, radius, rim):
    """A white rounded rectangle with a light grey rim, for 9-slicing."""
    outer = rounded_rect(width, height, radius)
    inner_shape = rounded_rect(width - 2 * rim, height - 2 * rim, radius - rim)

    def pixel(x, y):
        a = coverage(outer, x, y)
        inner = coverage(lambda px, py: inner_shape(px - rim, py - rim), x, y)
        shade = round(200 + 55 * inner)
        return (shade, shade, shade, round(255 * a))
    return pixel


def ring(size, thickness):
    centre = size / 2
    outer, inner = size / 2 - 1, size / 2 - 1 - thickness

    def inside(px, py):
        d = math.hypot(px - centre, py - centre)
        return inner <= d <= outer
    return lambda x, y: (255, 255, 255, round(255 * coverage(inside, x, y)))


def badge(width, height):
    """A wide picture (a sky, a sun and a hill) that shows whether its proportions were kept."""
    def pixel(x, y):
        t = y / height
        r, g, b = round(90 + 100 * t), round(160 + 60 * t), 255
        if math.hypot(x - width * 0.7, y - height * 0.35) < height * 0.2:
            r, g, b = 255, 210, 60
        if y > height * 0.65 + 8 * math.sin(x / width * math.pi * 2):
            r, g, b = 70, 170, 80
        return (r, g, b, 255)
    return pixel


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("content", "images", "ui")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "panel.png"), 64, 64, panel(64, 64, 20, 4))
    write_png(os.path.join(out, "ring.png"), 128, 128, ring(128, 18))
    write_png(os.path.join(out, "badge.png"), 96, 64, badge(96, 64))


if __name__ == "__main__":
    main()
