#!/usr/bin/env python3
"""Renders the shop's item, tab and rank icons from svg/items/.

    python3 tools/ui_art/make_item_icons.py

Writes content/images/shop/*.png (256 x 256 icons) with a Sprite asset for each under
content/resources/Items/Icons/. The items' skins, gown cloths and hats are made with the patient, by
tools/models/make_patient.py. Needs rsvg-convert (Debian: librsvg2-bin); the output is committed.
Several pictures share one source drawn in stand-in colours that are swapped per item, as the
button generator does: #FF00FF the main colour, #AA00AA its shade, #00FFFF a trim; FRECKLES,
STRIPES, STAR2 and STAR3 are opacities that switch a layer on (1) or off (0).
"""

import json
import os

from make_ui_sprites import CONTENT, SOURCES, read_source, render

ICON_SIZE = 256

# Sprite asset name under "Items/Icons/": (picture stem, source, main, shade, trim, layers on). The tab
# icons are in colour, since they sit on both the sky tab and the pale chosen one.
ICONS = {
    "Skin Default": ("skin_default", "face", "#F2C29B", "#E0A47C", None, ()),
    "Skin Tan": ("skin_tan", "face", "#D9965F", "#BF7C48", None, ()),
    "Skin Pale": ("skin_pale", "face", "#FBE1CF", "#F0C4A8", None, ()),
    "Skin Freckles": ("skin_freckles", "face", "#F4C7A1", "#E3A985", None, ("FRECKLES",)),
    "Skin Olive": ("skin_olive", "face", "#C9A171", "#AE8658", None, ()),
    "Skin Deep": ("skin_deep", "face", "#8D5A3B", "#74472C", None, ()),
    "Skin Rosy": ("skin_rosy", "face", "#F5BFA8", "#EE8F80", None, ()),
    "No Hat": ("hat_none", "no_hat", None, None, None, ()),
    "Cap": ("hat_cap", "cap", "#E63946", "#B8232F", None, ()),
    "Headband": ("hat_headband", "headband", None, None, None, ()),
    "Crown": ("hat_crown", "crown", None, None, None, ()),
    "Top Hat": ("hat_top_hat", "top_hat", None, None, None, ()),
    "Beanie": ("hat_beanie", "beanie", None, None, None, ()),
    "Party Hat": ("hat_party", "party_hat", None, None, None, ()),
    "Gown Blue": ("gown_blue", "gown", "#4EA8DE", "#2F7FB5", "#FFFFFF", ()),
    "Gown Green": ("gown_green", "gown", "#2EC27E", "#1F9A62", "#FFFFFF", ()),
    "Gown Pink": ("gown_pink", "gown", "#F49CC0", "#D9719B", "#FFFFFF", ()),
    "Gown Striped": ("gown_striped", "gown", "#3B5BA9", "#24407F", "#FFFFFF", ("STRIPES",)),
    "Gown Gold": ("gown_gold", "gown", "#FFC93C", "#E0A100", "#FFFFFF", ()),
    "Gown Purple": ("gown_purple", "gown", "#9B6FD6", "#7650AE", "#FFFFFF", ()),
    "Gown Coral": ("gown_coral", "gown", "#FF6B6B", "#D64545", "#FFC93C", ()),
    "Tab Skin": ("tab_skin", "face", "#F2C29B", "#E0A47C", None, ()),
    "Tab Hat": ("tab_hat", "cap", "#FFC93C", "#E0A100", None, ()),
    "Tab Gown": ("tab_gown", "gown", "#2EC27E", "#1F9A62", "#FFFFFF", ()),
    "Rank Intern": ("rank_intern", "rank", "#E0A47C", "#B8784E", None, ()),
    "Rank Chiropractor": ("rank_chiropractor", "rank", "#C7D1DD", "#97A1B0", None, ("STAR2",)),
    "Rank Bone Master": ("rank_bone_master", "rank", "#FFC93C", "#E0A100", None, ("STAR2", "STAR3")),
}

LAYERS = ("FRECKLES", "STRIPES", "STAR2", "STAR3")


def picture(source, main, shade, trim, layers):
    svg = read_source(os.path.join("items", source + ".svg"))
    for stand_in, colour in (("#FF00FF", main), ("#AA00AA", shade), ("#00FFFF", trim)):
        if colour:
            svg = svg.replace(stand_in, colour)
    for layer in LAYERS:
        svg = svg.replace('"%s"' % layer, '"1"' if layer in layers else '"0"')
    return svg


def main():
    for name, (stem, source, main_colour, shade, trim, layers) in ICONS.items():
        render(picture(source, main_colour, shade, trim, layers), "images/shop/%s.png" % stem)
        path = os.path.join(CONTENT, "resources", "Items", "Icons", name + ".json")
        with open(path, "w") as f:
            fields = {"texture": "images/shop/%s.png" % stem, "rect": [0, 0, ICON_SIZE, ICON_SIZE]}
            f.write(json.dumps({"type": "Sprite", "fields": fields}) + "\n")
    print("%d icons" % len(ICONS))


if __name__ == "__main__":
    main()
