#!/usr/bin/env python3
"""Writes the neck levels Level_2 to Level_4 from Level_1, each with its own gauge zones, dwell,
turn limit, drag tuning and patient look.

    python3 tools/levels/make_neck_levels.py

Level_1 is the hand-made level; the others copy it and change only the values below, so a fix to
Level_1 reaches them by running this again. The output is committed.

Tuning: a drag event turns the head by TargetRotateSpeed degrees per drag step, and a step is a
pixel of a 1920-tall screen per 1/60 s (CrackController::DragStep): on the 540x960 screen the flow
tests play on, delta_x * 2 / 60. The head springs back by a share BoneReturnFirstRotationLerpModifier
* dt of its turn, so at 60 frames a second a steady drag of v px/s on that screen holds
v * 2 * TargetRotateSpeed / (60 * modifier) degrees. The stick sits at
turn / TargetMaxRotateLimit * StickPositionLimit (420). DRAG is the steady speed (px/s, sign is the
direction) that holds the stick in the middle of the best zone; the flow tests play it.
"""

import copy

import scene_files

HEAD = "Patient/Hips/Spine1/Spine2/Spine3/Spine4/Neck/Head/"
HAIR = [HEAD + "Hair_Short", HEAD + "Hair_Bun", HEAD + "Hair_Curly"]

LEVELS = {
    # Best zone on the left, a wide good zone; drag left at 43 px/s (50 degrees of 80).
    "Level_2": {
        "cracks": [(2, -300, -220), (1, -340, -150), (-1, -500, -340), (1, 150, 300), (-1, 300, 500)],
        "dwell": 2.5, "limit": 80, "speed": 35, "modifier": 1.0, "drag": -43,
        "looks": [HAIR, [HEAD + "Glasses"], [HEAD + "Beard", None]],
    },
    # A narrow best zone close to the middle on the right; drag right at 43 px/s (45 of 100 degrees).
    "Level_3": {
        "cracks": [(2, 150, 230), (1, 90, 290), (-1, 290, 500), (1, -300, -150), (-1, -500, -300)],
        "dwell": 2.0, "limit": 100, "speed": 25, "modifier": 0.8, "drag": 43,
        "looks": [HAIR, [HEAD + "Beard"], [HEAD + "Glasses", None]],
    },
    # Far out on the left, just short of the red; a stiff neck that springs back fast; drag left at
    # 61 px/s (54 of 70 degrees).
    "Level_4": {
        "cracks": [(2, -360, -290), (1, -380, -250), (-1, -500, -380), (1, 200, 330), (-1, 330, 500)],
        "dwell": 1.5, "limit": 70, "speed": 40, "modifier": 1.5, "drag": -61,
        "looks": [HAIR + [None], [HEAD + "Glasses"], [HEAD + "Beard"]],
    },
}


def by_name(scene, name):
    return next(o for o in scene["objects"] if o["name"] == name)


def component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def make(level_1, values):
    scene = copy.deepcopy(level_1)
    neck = component(by_name(scene, "Neck"), "CrackHeadController")["fields"]
    neck["TargetMaxRotateLimit"] = values["limit"]
    neck["TargetRotateSpeed"] = values["speed"]
    neck["BoneReturnFirstRotationLerpModifier"] = values["modifier"]
    gauge = next(c for c in by_name(scene, "Controls")["children"] if c["name"] == "Gauge")
    monitor = component(gauge, "CrackMonitor")["fields"]
    monitor["Cracks"] = [{"Score": s, "Position": [a, b]} for s, a, b in values["cracks"]]
    monitor["CrackElapsedResultTime"] = values["dwell"]
    # Each set of alternatives shows one of its entries, chosen when the level loads; None is "none".
    looks = {"name": "Patient Look", "components": [
        {"type": "RandomObjectOpener",
         "fields": {"Objects": [{"ref": 2, "path": p} if p else None for p in choice]}}
        for choice in values["looks"]]}
    scene["objects"] = [o for o in scene["objects"] if o["name"] != "Patient Look"]  # Level_1's own
    scene["objects"].insert(scene["objects"].index(by_name(scene, "Patient")) + 1, looks)
    return scene


def main():
    scene_files.write_levels(LEVELS, make)


if __name__ == "__main__":
    main()
