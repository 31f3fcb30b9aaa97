#!/usr/bin/env python3
"""Writes the spine levels Spine_1 to Spine_4, each with its own gauge zones, dwell, depth, press
speed, spring-back and patient look.

    python3 tools/levels/make_spine_levels.py

The lights, the room, the face and the level flow come from Level_1 (the hand-made neck level); the
rest is laid out here. The output is committed.

The patient lies face down on the treatment table, head toward +x, seen from above and behind the
feet. Positions are the engine's (glTF's with x mirrored: the table runs from x = -3.0 to -1.27).
The root is turned so that a point (x, y, z) of the standing model in glTF's axes lands on
PATIENT + (y, -z, x); the joints below are placed that way. Two IK chains bend the back: Spine1 to
Spine3 follows the spine's target, which the spine controller presses down, and Spine3 to Head keeps
the head on its rest, so the back dips in a V under the hands. Two more lay the arms along the body.

Play: the player drags the hands (the placement marker's copy) from the lower back onto the glowing
spot; their box stops them at the spot, so any drag up the middle of the screen past it places them.
The camera cuts closer, the pressing hands, the press surface and the gauge appear, and a downward
drag presses the spine.

Tuning: a drag event moves the spine's target by SpineMoveSpeed world units per drag step, and a
step is a pixel of a 1920-tall screen per 1/60 s (CrackController::DragStep): on the 540x960 screen
the flow tests play on, delta_y * 2 / 60. The target springs back by a share
SpineMoveReturnLerpModifier * dt of its depth at 60 frames a second (CrackController::ReturnShare keeps
a steady press as deep at other rates), so a steady press of v px/s holds a depth of about
v * speed / (30 * modifier). The stick sits at depth / SpineMoveAmount * 840 on the
gauge, whose stick starts at the bar's left end (only the positive side is used). PRESS is the steady
speed (px/s, downward) that holds the stick in the best zone; the flow tests play it.
"""

import copy
import math

import scene_files

HEAD = "Patient/Hips/Spine1/Spine2/Spine3/Spine4/Neck/Head/"
HAIR = [HEAD + "Hair_Short", HEAD + "Hair_Bun", HEAD + "Hair_Curly"]
SPINE = "Patient/Hips/Spine1/"

STICK_RANGE = 840  # gauge pixels (reference) from rest to the deepest press
PATIENT = (-2.9, 0.88, -0.9)  # the root lying on the table's pad (top at 0.75)
BACK = 1.015                 # height of the back's surface over the spine
SPOT = (-1.97, BACK, -0.9)    # between Spine2 and Spine3
HANDS_START = (-2.3, BACK, -0.9)
SPOT_DISTANCE = 0.05         # how close the hands must come to the spot

LEVELS = {
    # A wide good zone in the middle; press at 60 px/s (0.55 of the depth).
    "Spine_1": {
        "cracks": [(2, 400, 520), (1, 300, 620), (-1, 700, 840)],
        "dwell": 3.0, "depth": 0.08, "speed": 0.022, "modifier": 1.0, "press": 60,
        "looks": [HAIR, [HEAD + "Glasses", None], [HEAD + "Beard", None]],
    },
    # Deeper in, a shallower spine that springs back faster; press at 75 px/s (0.63).
    "Spine_2": {
        "cracks": [(2, 480, 580), (1, 380, 660), (-1, 720, 840)],
        "dwell": 2.5, "depth": 0.06, "speed": 0.023, "modifier": 1.5, "press": 75,
        "looks": [[HEAD + "Hair_Bun"], [HEAD + "Glasses"], [HEAD + "Beard", None]],
    },
    # A light touch: the best zone is low and the red starts early; press at 45 px/s (0.32).
    "Spine_3": {
        "cracks": [(2, 220, 320), (1, 160, 420), (-1, 600, 840)],
        "dwell": 2.0, "depth": 0.1, "speed": 0.017, "modifier": 0.8, "press": 45,
        "looks": [[HEAD + "Hair_Curly", HEAD + "Hair_Short"], [HEAD + "Beard"], [HEAD + "Glasses", None]],
    },
    # Far down, just short of the red, on a stiff back; press at 90 px/s (0.71).
    "Spine_4": {
        "cracks": [(2, 560, 640), (1, 480, 670), (-1, 680, 840)],
        "dwell": 1.5, "depth": 0.07, "speed": 0.0333, "modifier": 2.0, "press": 90,
        "looks": [HAIR + [None], [HEAD + "Glasses", None], [HEAD + "Beard"]],
    },
}


def lying(standing):
    """Where a point of the standing patient lands once it lies on the table."""
    x, y, z = standing
    return [round(PATIENT[0] + y, 4), round(PATIENT[1] - z, 4), round(PATIENT[2] + x, 4)]


def look(position, target):
    """Euler angles (degrees) that turn a camera at `position` (its forward +z) toward `target`."""
    d = [t - p for p, t in zip(position, target)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.asin(-d[1] / math.sqrt(sum(c * c for c in d))))
    return [round(pitch, 2), round(yaw, 2), 0]


def pose(name, position, target, **extra):
    return dict({"name": name, "position": list(position), "rotation": look(position, target)}, **extra)


PLACE_VIEW = ((-4.0, 3.0, -0.9), (-2.05, 0.8, -0.9))   # the whole patient, from behind the feet
PRESS_VIEW = ((-3.0, 2.2, -0.9), (-1.95, 0.95, -0.9))  # closer over the back
BREAK_VIEW = ((-3.05, 1.72, -0.3), (-1.98, 0.95, -0.9))  # from the patient's left, low over the back


def ref(i, path=None):
    return {"ref": i, "path": path} if path else {"ref": i}


def bone_pieces():
    """The fake spine bone in four white pieces along the spine (x)."""
    pieces = []
    for i, x in enumerate((-0.045, -0.015, 0.015, 0.045)):
        pieces.append({"name": "Piece %d" % (i + 1), "position": [x, 0, 0], "scale": [0.034, 0.02, 0.02], "components": [
            {"type": "MeshRenderer", "fields": {"m_Mesh": {"asset": "Meshes/Capsule"},
                                                "m_Materials": [{"asset": "Render Test/White"}]}},
            {"type": "BoxCollider", "fields": {"Size": [1, 1, 1]}},
            {"id": 61 + i, "type": "RigidBody", "fields": {"Mass": 0.05, "IsKinematic": true}}]})
    return pieces


true = True
FINGERS_TO_HEAD = [0, -90, 0]  # the hands model's fingers point along -z


def surface(name, oid, cid, top_bar):
    """A drag surface over the play area below the interface's top bar (reference pixels)."""
    return {"id": oid, "name": name, "components": [
        {"type": "ScreenRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0],
                                          "anchoredPosition": [0, 0], "sizeDelta": [0, -top_bar]}},
        {"type": "NonDrawingGraphic"}, {"id": cid, "type": "OnDragInput"}]}


def hint(cid, name, label, on_start):
    fields = {"NameForSave": name, "m_useInterfaceElement": true, "m_interfaceElement": "SwipeTutorial",
              "m_label": label}
    if on_start:
        fields["StartOnAwake"] = true
    return dict({"type": "Tutorial", "fields": fields}, **({"id": cid} if cid else {}))


SHOP_VIEW = ([-2.05, 2.45, 3.1], [30, 180, 0])


def make(level_1, values):
    shared = {o["name"]: copy.deepcopy(o) for o in level_1["objects"]}
    gauge_1 = next(c for c in shared["Controls"]["children"] if c["name"] == "Gauge")
    monitor = copy.deepcopy(next(c for c in gauge_1["components"] if c["type"] == "CrackMonitor"))
    monitor["fields"].update({
        "Cracks": [{"Score": s, "Position": [a, b]} for s, a, b in values["cracks"]],
        "StickPositionLimit": STICK_RANGE, "CrackElapsedResultTime": values["dwell"]})
    gauge = copy.deepcopy(gauge_1)
    gauge["id"] = 36
    gauge["components"] = [c if c["type"] != "CrackMonitor" else monitor for c in gauge["components"]]
    stick = gauge["children"][0]
    rect = next(c for c in stick["components"] if c["type"] == "ScreenRect")["fields"]
    # Rest is the bar's left end, 30 pixels in; the deepest press its right end.
    rect["anchorMin"] = rect["anchorMax"] = [30 / 900, 0.5]

    camera = copy.deepcopy(shared["Main Camera"])
    camera.update(pose("Main Camera", *PLACE_VIEW))
    camera = {k: camera[k] for k in ("id", "name", "tag", "position", "rotation", "components")}
    patient = {"id": 2, "name": "Patient", "model": "models/patient.glb", "position": list(PATIENT),
               "rotation": [90, 90, 0]}
    looks = {"name": "Patient Look", "components": [
        {"type": "RandomObjectOpener", "fields": {"Objects": [ref(2, p) if p else None for p in choice]}}
        for choice in values["looks"]]}
    spine_target = {"id": 40, "name": "Spine Target", "position": lying((0, 0.96, 0)), "children": [
        {"id": 41, "name": "Hands", "model": "models/hands.glb", "position": [SPOT[0] - lying((0, 0.96, 0))[0],
                                                                            BACK - PATIENT[1], 0],
         "rotation": FINGERS_TO_HEAD},
        {"name": "FakeSpineBone", "position": [-0.02, 0.07, 0], "components": [
            {"id": 60, "type": "BrokeableFakeBone", "fields": {
                "BonePieces": [ref(61 + i) for i in range(4)], "ExplosionFX": {"asset": "FX/Bone Burst"},
                "ExplosionClip": {"asset": "Sounds/bone_burst"}, "ExplosionUpwardsModifier": 0.5}}],
         "children": bone_pieces()}]}
    head_rest = {"id": 42, "name": "Head Rest", "position": lying((0, 1.24, 0))}
    arms = []
    for side, tag in ((1, "L"), (-1, "R")):
        # beside the thigh on the pad, the elbow bent up (the patient's back)
        arms.append({"id": 43 if side > 0 else 45, "name": "Hand Target " + tag,
                     "position": [-2.3, 0.8, round(PATIENT[2] + 0.25 * side, 3)]})
        arms.append({"id": 44 if side > 0 else 46, "name": "Elbow Pole " + tag,
                     "position": [-2.05, 1.3, round(PATIENT[2] + 0.3 * side, 3)]})
    chains = {"name": "Body IK", "components": [
        {"type": "IKChain", "fields": {"Root": ref(2, SPINE), "Tip": ref(2, SPINE + "Spine2/Spine3"),
                                       "Target": ref(40)}},
        {"type": "IKChain", "fields": {"Root": ref(2, SPINE + "Spine2/Spine3"), "Tip": ref(2, HEAD[:-1]),
                                       "Target": ref(42)}}] + [
        {"type": "IKChain", "fields": {
            "Root": ref(2, SPINE + "Spine2/Spine3/Spine4/Shoulder_%s/UpperArm_%s" % (t, t)),
            "Tip": ref(2, SPINE + "Spine2/Spine3/Spine4/Shoulder_%s/UpperArm_%s/LowerArm_%s/Hand_%s" % (t, t, t, t)),
            "Target": ref(i), "Pole": ref(i + 1)}} for t, i in (("L", 43), ("R", 45))]}
    spot = {"id": 47, "name": "Spot", "position": list(SPOT), "scale": [0.13, 0.004, 0.13], "components": [
        {"type": "MeshRenderer", "fields": {"m_Mesh": {"asset": "Meshes/Sphere"},
                                            "m_Materials": [{"asset": "FX/Spot Glow"}]}}]}
    above = SPOT[0] - HANDS_START[0]  # the box stops the hands at the spot, toward the head
    mover = {"id": 48, "name": "Hands Mover", "position": list(HANDS_START), "components": [
        {"id": 481, "type": "BoneMovementController", "fields": {
            "ClampX": [0.15, round(above, 3)], "ClampY": [0, 0], "ClampZ": [0.2, 0.2]}}]}
    # Where the marker's first step will put it, so its hands do not show at the origin for a frame.
    marker = {"name": "Placement Marker", "position": list(HANDS_START), "components": [
        {"id": 491, "type": "BoneMonitor", "fields": {"TargetBone": ref(48), "onDragInput": ref(33),
                                                      "boneMovementController": ref(481), "CameraForward": 0.02}}],
        "children": [{"name": "Placing Hands", "model": "models/hands.glb", "rotation": FINGERS_TO_HEAD}]}
    checker = {"name": "Placement", "components": [
        {"type": "BoneTargetPositionChecker", "fields": {
            "IKTarget": ref(48), "IKVisualTarget": ref(47), "boneMonitor": ref(491),
            "TargetReachedNewCameraLocation": ref(71), "crackController": ref(80),
            "RequiredDistance": SPOT_DISTANCE}}]}
    rig = [
        pose("Spine Camera", *PLACE_VIEW, components=[
            {"id": 70, "type": "VirtualCamera", "fields": {"Lens": {"FieldOfView": 40}}}]),
        shared["Camera Controller"],
        pose("PressCameraLocation", *PRESS_VIEW, id=71),
        pose("SpineCameraLocation", *BREAK_VIEW, id=73),
    ]
    spine = {"name": "Spine", "components": [{"id": 80, "type": "CrackSpineController", "fields": {
        "eventSystemInput": ref(30), "crackMonitor": ref(31), "IKTarget": ref(40),
        "brokeableFakeSpineBone": ref(60), "SpineBodyTexture": {"asset": "Patient/Body A Broken"},
        "SpineSkinnedMesh": ref(2, "Patient/Body"), "NormalCameraLocation": ref(71),
        "SpineCameraLocation": ref(73), "FaceRelaxGesture": ref(52), "FacePainGesture": ref(53),
        "SwipeToGreenTutorial": ref(34), "NormalInputClip": {"asset": "Sounds/creak"},
        "LevelCompletedClip": {"asset": "Sounds/level_complete"}, "CanvasOnDrag": ref(37),
        "CanvasSpineCrack": ref(36), "Hands": ref(41), "SpineMoveAmount": values["depth"],
        "SpineMoveSpeed": values["speed"], "SpineMoveReturnLerpModifier": values["modifier"],
        "NormalInputClipPlayMoveAmount": 0.0015}}]}
    controls = copy.deepcopy(shared["Controls"])
    top_bar = 320
    controls["components"] = [c for c in controls["components"] if c["type"] != "Tutorial"] + [
        hint(None, "SPINE_PLACE", "DRAG HANDS TO THE SPOT", True),
        hint(34, "SPINE_PRESS", "SWIPE DOWN TO PRESS", False)]
    # The press surface lies over the placement one; it shows once the hands are in place.
    controls["children"] = [surface("PlacementSurface", 38, 33, top_bar), surface("PressSurface", 37, 30, top_bar),
                            gauge]
    # The shop shows the patient lying on the table from its side, above the shop's panel.
    shop_view = dict(shared["Shop Camera"], position=SHOP_VIEW[0], rotation=SHOP_VIEW[1])
    objects = [camera, shared["Key Light"], shared["Fill"], shared["Room"], patient, looks,
               shared["Patient Customization"], shop_view, spine_target, head_rest] + arms + [
        chains, shared["Face"], spot, mover, marker, checker] + rig + [spine, shared["GameManager"], controls]
    return {"objects": objects}


def main():
    scene_files.write_levels(LEVELS, make)


if __name__ == "__main__":
    main()
