#!/usr/bin/env python3
"""Renders the level list's icons, one per level scene, and writes a Sprite asset for each.

    python3 tools/level_icons/make_level_icons.py

Writes content/ui/levels/<scene>.png (256 x 256) and content/resources/Levels/<scene>.json (the assets
"Levels/Level_1", ...), which the gallery configuration names. Needs rsvg-convert (Debian:
librsvg2-bin); the output is committed, so play and tests do not. Each icon is a rounded tile in a
palette colour with a white glyph of the body part the level works on (all necks so far).
"""

import json
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
SIZE = 256

# A head on a neck: white on the tile.
NECK = """<circle cx="128" cy="96" r="50" fill="#FFFFFF"/>
  <rect x="106" y="136" width="44" height="52" rx="14" fill="#FFFFFF"/>
  <path d="M60 214 Q128 170 196 214 Z" fill="#FFFFFF"/>"""
LEVELS = [  # scene name, tile colour, glyph
    ("Level_1", "#4EA8DE", NECK),
    ("Level_2", "#2EC27E", NECK),
    ("Level_3", "#F4A261", NECK),
    ("Level_4", "#9B5DE5", NECK),
]


def svg(colour, glyph):
    return """<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="44" fill="%s"/>
  %s
</svg>
""" % (SIZE, SIZE, colour, glyph)


def main():
    pictures = os.path.join(CONTENT, "ui", "levels")
    assets = os.path.join(CONTENT, "resources", "Levels")
    os.makedirs(pictures, exist_ok=True)
    os.makedirs(assets, exist_ok=True)
    for scene, colour, glyph in LEVELS:
        png = os.path.join(pictures, scene.lower() + ".png")
        subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-o", png],
                       input=svg(colour, glyph).encode(), check=True)
        asset = {"type": "Sprite", "fields": {"texture": "ui/levels/" + scene.lower() + ".png"}}
        with open(os.path.join(assets, scene + ".json"), "w") as out:
            out.write(json.dumps(asset) + "\n")


if __name__ == "__main__":
    main()
