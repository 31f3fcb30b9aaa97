#!/usr/bin/env python3
"""Draws the window icon: a white bone across a teal rounded square, with a crack through the bone.

    python3 tools/icon/make_icon.py [output file]     (default: content/images/icon.png)

Shares the PNG writer and the 4 x 4 sampling of the interface art, so running it again writes the same
bytes. Standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui_art"))
from make_ui_art import coverage, rounded_rect, write_png  # noqa: E402

SIZE = 64
TEAL_TOP, TEAL_BOTTOM = (40, 190, 190), (20, 120, 150)
CRACK = (200, 40, 60)


def along_bone(px, py):
    """(u, v): u along the bone from its centre (lower left to upper right), v across it."""
    dx, dy = px - SIZE / 2, py - SIZE / 2
    c = math.sqrt(0.5)
    return dx * c - dy * c, dx * c + dy * c


def bone(px, py):
    u, v = along_bone(px, py)
    half, shaft, knob = SIZE * 0.30, SIZE * 0.07, SIZE * 0.085
    if abs(u) <= half and abs(v) <= shaft:
        return True
    return any(math.hypot(u - eu, v - ev) <= knob for eu in (-half, half) for ev in (-knob * 0.9, knob * 0.9))


def crack(px, py):
    """A zigzag across the middle of the bone."""
    u, v = along_bone(px, py)
    zig = 2.5 * (1 - abs(((v / 3.0) % 2) - 1) * 2)
    return abs(u - zig) <= 1.1 and abs(v) <= SIZE * 0.075


def pixel(x, y):
    square = coverage(rounded_rect(SIZE, SIZE, SIZE * 0.22), x, y)
    t = y / SIZE
    colour = [round(a + (b - a) * t) for a, b in zip(TEAL_TOP, TEAL_BOTTOM)]
    white = coverage(bone, x, y)
    colour = [round(c + (255 - c) * white) for c in colour]
    red = coverage(lambda px, py: bone(px, py) and crack(px, py), x, y)
    colour = [round(c + (k - c) * red) for c, k in zip(colour, CRACK)]
    return (*colour, round(255 * square))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("content", "images", "icon.png")
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    write_png(out, SIZE, SIZE, pixel)


if __name__ == "__main__":
    main()
