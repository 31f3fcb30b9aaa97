"""The level scene files, shared by the level generators: where they are, how they are read and how
they are laid out (one object a line, as the hand-written scenes are)."""

import json
import os

SCENES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "scenes"))


def path(name):
    return os.path.join(SCENES, name + ".json")


def read(name):
    with open(path(name)) as f:
        return json.load(f)


def write(scene, name):
    lines = [json.dumps(o) for o in scene["objects"]]
    with open(path(name), "w") as out:
        out.write('{\n  "objects": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n")


def write_levels(levels, make):
    """Writes each level of `levels` ({name: values}) as make(Level_1, values): the generated levels
    are made from the hand-made neck level."""
    level_1 = read("Level_1")
    for name, values in levels.items():
        write(make(level_1, values), name)
