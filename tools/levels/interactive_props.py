#!/usr/bin/env python3
"""Puts the toy-ball props into the neck levels: a shelf on the back wall lets a toy ball go 1.5 s
after the level starts; the ball bounces off the bracket of a small bell, which swings and dings,
and drops into a crate whose inside plays the Success haptic.

    python3 tools/levels/interactive_props.py

add_props(scene) adds the props to a scene's object list as one top-level object, "Interactive
Props", or replaces it when it is there, so running this again changes nothing. main() applies it
to Level_1 to Level_4 in place and writes the props' materials and the bell's swing clip.

Where: on the back wall (z = -2.25) right of the seated patient's head, below the coin counter,
where the neck camera sees it clear of the head at every turn; nothing of it
comes near the patient, the camera's places or the gauge. The ball moves only in the plane
z = BALL_Z (its body freezes z), so its path is the same on every run at the fixed physics step.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import scene_files  # noqa: E402  (one layout for every level file)

RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "resources"))
LEVELS = ["Level_1", "Level_2", "Level_3", "Level_4"]
ROOT = "Interactive Props"
BALL_TAG = "Ball"

# Metres, world axes (x, y); the screen's right is -x. Every piece stands in the plane of the ball's
# path, z = BALL_Z, or against the wall behind it. Found by playing the level headless: the ball
# leaves the shelf's corner, strikes the middle of the bracket and lands in the crate.
BALL_Z = -2.14
BALL_RADIUS = 0.05
SHELF = {"centre": (-0.53, 1.37), "size": (0.2, 0.025, 0.2)}
# teetering 3 cm past the shelf's outer end, held by its kinematic body until let go
BALL_START = (-0.66, SHELF["centre"][1] + SHELF["size"][1] / 2 + BALL_RADIUS)
# tilted (degrees about z) so that it throws the ball back towards the head, into the crate
BRACKET = {"centre": (-0.725, 1.11), "size": (0.11, 0.02, 0.16), "tilt": -18}
BELL_HANG = (-0.765, 1.09)  # under the bracket's outer end
CRATE = {"centre": (-0.525, 0.75), "inner": (0.22, 0.14, 0.18), "wall": 0.02}  # centre: its floor's top
STAND = {"size": (0.36, 0.16)}  # the cabinet under the crate: width, depth; it reaches the crate's floor

MATERIALS = {
    "Props/Wood": [0.78, 0.57, 0.35],
    "Props/Ball": [0.9, 0.22, 0.27],
    "Props/Brass": [0.88, 0.66, 0.16],
    "Props/Steel": [0.55, 0.6, 0.66],
    "Props/Cabinet": [0.96, 0.97, 0.98],
}
SWING_CLIP = "Props/Bell Swing"
SWING = [(0, 0), (0.12, 24), (0.4, -17), (0.66, 10), (0.9, -5), (1.1, 2), (1.25, 0)]  # seconds, degrees


def shape(name, position, scale, material, mesh="Box", extra=(), rotation=None):
    """A shown piece: a primitive mesh at a pose, with more components when given."""
    obj = {"name": name, "position": [round(v, 4) for v in position], "scale": list(scale),
           "components": [{"type": "MeshRenderer", "fields": {
               "m_Mesh": {"asset": "Meshes/" + mesh}, "m_Materials": [{"asset": material}]}}] + list(extra)}
    if rotation:
        obj["rotation"] = rotation
    return obj


def box_collider(trigger=False):
    fields = {"Size": [1, 1, 1]}
    if trigger:
        fields["IsTrigger"] = True
    return {"type": "BoxCollider", "fields": fields}


def on_wall(xy, depth):
    """A piece's centre, its back against the wall."""
    return (xy[0], xy[1], -2.25 + depth / 2)


def crate():
    x, y = CRATE["centre"]
    w, h, d = CRATE["inner"]
    t = CRATE["wall"]
    z = BALL_Z
    pieces = [("Floor", (x, y - t / 2, z), (w + 2 * t, t, d + 2 * t)),
              ("Left", (x - (w + t) / 2, y + h / 2, z), (t, h, d + 2 * t)),
              ("Right", (x + (w + t) / 2, y + h / 2, z), (t, h, d + 2 * t)),
              ("Back", (x, y + h / 2, z - (d + t) / 2), (w, h, t)),
              ("Front", (x, y + h / 4, z + (d + t) / 2), (w, h / 2, t))]  # low, so the ball shows inside
    objects = [shape("Crate " + name, p, s, "Props/Wood", extra=[box_collider()]) for name, p, s in pieces]
    # The inside: the ball landing there finishes the run of the props.
    objects.append({"name": "Crate Inside", "position": [x, round(y + h / 2, 4), z], "scale": [w, h, d],
                    "components": [box_collider(trigger=True),
                                   {"type": "FinishObject", "fields": {"InteractTags": [BALL_TAG], "Enter": True}}]})
    return objects


def bell():
    x, y = BELL_HANG
    swing = {"type": "StateAnimator", "id": 902, "fields": {
        "States": [{"Name": "Still"}, {"Name": "Swing", "Clip": {"asset": SWING_CLIP}}],
        "Transitions": [{"To": "Swing", "Trigger": "Ring"},
                        {"From": "Swing", "To": "Still", "HasExitTime": True, "ExitTime": 1}]}}
    # The bell turns about its hanging point; the ding's source sounds when the swing switches it on.
    return {"name": "Bell", "position": [x, y, BALL_Z], "components": [swing], "children": [
        shape("Bell Cup", (0, -0.05, 0), (0.09, 0.08, 0.09), "Props/Brass", mesh="Sphere"),
        shape("Bell Knob", (0, -0.005, 0), (0.02, 0.02, 0.02), "Props/Brass", mesh="Sphere"),
        shape("Bell Clapper", (0, -0.09, 0), (0.025, 0.025, 0.025), "Props/Steel", mesh="Sphere"),
        {"name": "Ding", "active": False, "components": [
            {"type": "AudioSource", "fields": {"clip": {"asset": "Sounds/bell"}}}]}]}


def props():
    bx, by = BALL_START
    bracket = BRACKET["size"]
    ringer = {"type": "AnimatorControllerObject", "fields": {
        "InteractTags": [BALL_TAG], "Enter": True, "TargetAnimator": {"ref": 902}, "TriggerName": "Ring"}}
    ball = shape("Toy Ball", (bx, by, BALL_Z), (2 * BALL_RADIUS,) * 3, "Props/Ball", mesh="Sphere", extra=[
        {"type": "SphereCollider", "fields": {"Radius": 0.5}},
        {"id": 901, "type": "RigidBody", "fields": {
            "Mass": 0.1, "IsKinematic": True, "Bounciness": 0.55, "AngularDrag": 0.5,
            "Constraints": "FreezePositionZ"}},
        {"type": "BodyRelease", "fields": {"Body": {"ref": 901}, "ReleaseDelay": 1.5}}])
    ball["tag"] = BALL_TAG
    stand_w, stand_d = STAND["size"]
    top = CRATE["centre"][1] - CRATE["wall"]
    children = [
        shape("Toy Shelf", on_wall(SHELF["centre"], SHELF["size"][2]), SHELF["size"], "Props/Wood",
              extra=[box_collider()]),
        ball,
        shape("Bell Bracket", on_wall(BRACKET["centre"], bracket[2]), bracket, "Props/Steel",
              extra=[box_collider(), ringer], rotation=[0, 0, BRACKET["tilt"]]),
        bell(),
        shape("Crate Stand", (CRATE["centre"][0], top / 2, -2.21 + stand_d / 2), (stand_w, top, stand_d),
              "Props/Cabinet"),
    ] + crate()
    return {"name": ROOT, "children": children}


def add_props(scene):
    """Adds the props to the scene's objects, or puts them in place of the ones it holds."""
    objects = [o for o in scene["objects"] if o.get("name") != ROOT]
    objects.append(props())
    scene["objects"] = objects
    return scene


def write_assets():
    def dump(name, asset):
        with open(os.path.join(RESOURCES, name + ".json"), "w") as out:
            out.write(json.dumps(asset) + "\n")

    os.makedirs(os.path.join(RESOURCES, "Props"), exist_ok=True)
    for name, colour in MATERIALS.items():
        dump(name, {"type": "Material", "fields": {"color": colour}})
    end = SWING[-1][0]
    dump(SWING_CLIP, {"type": "AnimationClip", "fields": {"Length": end, "Tracks": [
        {"Path": "", "Property": "Rotation", "Interpolation": "Curve",
         "Curves": [[], [], [[t, a, 0, 0] for t, a in SWING]]},
        # on for the swing, so the ding sounds at its start
        {"Path": "Ding", "Property": "Active", "Interpolation": "Linear",
         "Curves": [[[0, 1], [end - 0.05, 1], [end, 0]]]}]}})


def main():
    write_assets()
    for name in LEVELS:
        scene_files.write(add_props(scene_files.read(name)), name)


if __name__ == "__main__":
    main()
