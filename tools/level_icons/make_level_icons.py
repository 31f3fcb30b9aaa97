#!/usr/bin/env python3
"""Makes the level list's icons: the game draws every level of the gallery configuration as it
starts, without the interface (kelgame --render-icons), and the pictures go where the levels' icon
sprites point.

    python3 tools/level_icons/make_level_icons.py [KELGAME]

KELGAME is the game's binary; without it the release build is made and used. The levels are those of
the configuration the game installs: the resource "GalleryConfiguration" when there is one, else
"Default Gallery Config". A level without an icon gets the Sprite asset "Levels/<ID>" with the picture
content/ui/levels/<id>.png, and the configuration names it. The game draws each picture at its
sprite's size (256 x 256 for a new one), from a fresh data directory: the patient wears the shop's
default items. The output is committed.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
RESOURCES = os.path.join(CONTENT, "resources")
CONFIGURATIONS = ["GalleryConfiguration", "Default Gallery Config"]  # the first that exists is used
NEW_ICON_SIZE = 256


def write_blank_png(path, size):
    """A transparent square: the game reads a sprite's size from its picture, so a new level's
    picture must exist before the game draws it."""
    raw = (b"\x00" + b"\x00" * 4 * size) * size

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def resource_path(name):
    return os.path.join(RESOURCES, name + ".json")


def write_configuration(path, configuration):
    # One level a line, as the file is laid out by hand.
    fields = configuration["fields"]
    levels = ",\n".join("      " + json.dumps(level) for level in fields["m_levels"])
    rest = "".join(",\n    %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in fields.items() if k != "m_levels")
    with open(path, "w") as out:
        out.write('{\n  "type": "GalleryConfiguration",\n  "fields": {\n    "m_levels": [\n%s\n    ]%s\n  }\n}\n'
                  % (levels, rest))


def icon_files(configuration_path):
    """{level ID: picture path under content/}, adding icons to the levels that have none."""
    with open(configuration_path) as f:
        configuration = json.load(f)
    files, added = {}, False
    for level in configuration["fields"]["m_levels"]:
        icon = (level.get("Icon") or {}).get("asset")
        if not icon:
            icon = "Levels/" + level["ID"]
            level["Icon"] = {"asset": icon}
            added = True
        if not os.path.exists(resource_path(icon)):
            with open(resource_path(icon), "w") as out:
                out.write(json.dumps({"type": "Sprite", "fields": {"texture": "ui/levels/%s.png" % level["ID"].lower()}})
                          + "\n")
        with open(resource_path(icon)) as f:
            files[level["ID"]] = json.load(f)["fields"]["texture"]
        picture = os.path.join(CONTENT, files[level["ID"]])
        if not os.path.exists(picture):
            os.makedirs(os.path.dirname(picture), exist_ok=True)
            write_blank_png(picture, NEW_ICON_SIZE)
    if added:
        write_configuration(configuration_path, configuration)
    return files


def game_binary():
    if len(sys.argv) > 1:
        return sys.argv[1]
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release", "--target", "kelgame"], cwd=ROOT, check=True)
    return os.path.join(ROOT, "build", "release", "app", "kelgame")


def main():
    configuration = next(resource_path(n) for n in CONFIGURATIONS if os.path.exists(resource_path(n)))
    files = icon_files(configuration)
    kelgame = game_binary()
    with tempfile.TemporaryDirectory() as work:
        pictures = os.path.join(work, "icons")
        subprocess.run([kelgame, "--render-icons", pictures, "--data-dir", os.path.join(work, "data"),
                        "--content-dir", CONTENT], check=True)
        for level, texture in files.items():
            os.makedirs(os.path.dirname(os.path.join(CONTENT, texture)), exist_ok=True)
            shutil.copyfile(os.path.join(pictures, level + ".png"), os.path.join(CONTENT, texture))
    print("%d level icons" % len(files))


if __name__ == "__main__":
    main()
