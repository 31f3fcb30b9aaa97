#!/usr/bin/env python3
"""Renders the interface's sprites from the SVG sources in svg/ and writes a Sprite asset for each.

    python3 tools/ui_art/make_ui_sprites.py

Writes content/ui/**.png (one pixel per reference pixel of the 1080 x 1920 screen) and
content/resources/UI/**.json (the assets "UI/Panel", "UI/Button Coral", "UI/Icons/Gear", ...).
Needs rsvg-convert (Debian: librsvg2-bin); the output is committed, so play and tests do not.
The buttons come from one source each: the generator swaps its face and lip colours for every
button colour, and darkens both by 10 % for the pressed look.
"""

import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "svg")
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# The colours the button sources are drawn in, replaced for each button colour.
SOURCE_FACE, SOURCE_LIP = "#FF6B6B", "#D64545"
BUTTON_COLOURS = {  # name: (face, lip)
    "Coral": ("#FF6B6B", "#D64545"),
    "Sky": ("#4EA8DE", "#2F7FB5"),
    "Sun": ("#FFC93C", "#E0A100"),
    "Green": ("#2EC27E", "#1F9A62"),
    "Grey": ("#B8C0CC", "#97A1B0"),
}
PRESSED_DARKEN = 0.9

# 9-slice borders in pixels: left, bottom, right, top. Each leaves a few pixels in the middle where
# every layer of the picture is straight, so stretching it shows no seam.
PANEL_BORDER = [108, 112, 108, 104]  # the corners with their shadow
BUTTON_BORDER = [62, 68, 62, 66]  # fits the face both up and pressed, so the two swap

# (asset name, source, picture, border): every sprite that is not a button.
SPRITES = [
    ("Panel", "panel.svg", "panel.png", PANEL_BORDER),
    ("Card", "card.svg", "card.png", [46, 46, 46, 46]),
    ("Pill", "pill.svg", "pill.png", [46, 45, 46, 45]),
    ("Circle", "circle.svg", "circle.png", None),
    ("Toggle On", "toggle_on.svg", "toggle_on.png", None),
    ("Toggle Off", "toggle_off.svg", "toggle_off.png", None),
    ("Bar Track", "bar_track.svg", "bar_track.png", [27, 27, 27, 27]),
    ("Gauge Stick", "gauge_stick.svg", "gauge_stick.png", [24, 27, 24, 27]),
    ("Bar Fill", "bar_fill.svg", "bar_fill.png", [21, 21, 21, 21]),
    ("Ring", "ring.svg", "ring.png", None),
    ("Star Full", "star_full.svg", "star_full.png", None),
    ("Star Empty", "star_empty.svg", "star_empty.png", None),
    ("Coin", "coin.svg", "coin.png", None),
    ("Confetti Strip", "confetti_strip.svg", "confetti_strip.png", [10, 10, 10, 10]),
    ("Confetti Star", "confetti_star.svg", "confetti_star.png", None),
    ("Highlight", "highlight.svg", "highlight.png", [48, 48, 48, 48]),
    ("Tab Active", "tab_active.svg", "tab_active.png", [46, 20, 46, 50]),
    ("Tab Inactive", "tab_inactive.svg", "tab_inactive.png", [46, 20, 46, 60]),
    ("Progress Slot", "progress_slot.svg", "progress_slot.png", None),
    ("Progress Slot Active", "progress_slot_active.svg", "progress_slot_active.png", None),
    ("Progress Slot Bonus", "progress_slot_bonus.svg", "progress_slot_bonus.png", None),
    ("Bonus Gauge", "bonus_gauge.svg", "bonus_gauge.png", None),
]

ICONS = {  # asset name under "UI/Icons/": source under svg/icons/ (and picture under ui/icons/)
    "Coin": "coin",
    "Lock": "lock",
    "Gear": "gear",
    "Speaker": "speaker",
    "Speaker Off": "speaker_off",
    "Vibration": "vibration",
    "Restart": "restart",
    "Skip": "skip",
    "Shop": "shop",
    "Levels": "levels",
    "Star": "star",
    "Check": "check",
    "Play": "play",
    "Close": "close",
    "Back": "back",
}


def darken(colour, factor):
    channels = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % round(c * factor) for c in channels)


def recolour(svg, face, lip):
    return svg.replace(SOURCE_FACE, face).replace(SOURCE_LIP, lip)


def render(svg_text, picture):
    """Renders SVG text at its own size into content/<picture>."""
    out = os.path.join(CONTENT, picture)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["rsvg-convert", "--format", "png", "--output", out], input=svg_text.encode(), check=True)


def write_asset(name, picture, border):
    fields = {"texture": picture}
    if border:
        fields["border"] = border
    path = os.path.join(CONTENT, "resources", "UI", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps({"type": "Sprite", "fields": fields}) + "\n")


def read_source(name):
    with open(os.path.join(SOURCES, name)) as f:
        return f.read()


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is missing: apt-get install librsvg2-bin")
    # Both folders hold only what this writes, so a sprite taken off the lists leaves nothing behind.
    for generated in (os.path.join(CONTENT, "ui"), os.path.join(CONTENT, "resources", "UI")):
        shutil.rmtree(generated, ignore_errors=True)
    made = 0
    for name, source, picture, border in SPRITES:
        render(read_source(source), "ui/" + picture)
        write_asset(name, "ui/" + picture, border)
        made += 1

    for shape, file_stem, border in (("Button", "button", BUTTON_BORDER), ("Round Button", "round_button", None)):
        up, down = read_source(file_stem + ".svg"), read_source(file_stem + "_pressed.svg")
        for colour, (face, lip) in BUTTON_COLOURS.items():
            stem = "ui/%s_%s" % (file_stem, colour.lower())
            render(recolour(up, face, lip), stem + ".png")
            render(recolour(down, darken(face, PRESSED_DARKEN), darken(lip, PRESSED_DARKEN)), stem + "_pressed.png")
            write_asset("%s %s" % (shape, colour), stem + ".png", border)
            write_asset("%s %s Pressed" % (shape, colour), stem + "_pressed.png", border)
            made += 2

    for name, stem in ICONS.items():
        render(read_source(os.path.join("icons", stem + ".svg")), "ui/icons/%s.png" % stem)
        write_asset(os.path.join("Icons", name), "ui/icons/%s.png" % stem, None)
        made += 1
    print("%d sprites in %s" % (made, os.path.join(CONTENT, "ui")), file=sys.stderr)


if __name__ == "__main__":
    main()
