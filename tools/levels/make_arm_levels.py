#!/usr/bin/env python3
"""Writes the arm levels Arm_1 to Arm_4: the patient sits on the stool with the left forearm on the
padded arm rest, seen from the patient's left side.

    python3 tools/levels/make_arm_levels.py

Placement: the player drags the fake arm bone (it follows the finger in the plane facing the camera,
its x pinned) onto its glowing bed on the forearm; the camera then moves in and the hammer starts
to swing. Swing: the stick sits at the gauge's right end (x = STICK_LIMIT) when the hammer rests on
the arm and at its left end at the far angle, and moves linearly in time between them: x(t) =
STICK_LIMIT * (1 - pingpong(t * speed)), t counted from the frame after the bone is placed. A tap
takes the zone under the stick: green (1) mends the arm, red (-1) breaks it, grey or no zone (0) is a
miss. Each level differs in its zones, hammer speed, far angle and the patient's look. The output is
committed; the flow tests play each level by the taps that LEVELS names.
"""

import math

import scene_files


SPINE = "Patient/Hips/Spine1/Spine2/Spine3/Spine4/"
HEAD = SPINE + "Neck/Head/"
HAIR = [HEAD + "Hair_Short", HEAD + "Hair_Bun", HEAD + "Hair_Curly"]
STICK_LIMIT = 900  # the gauge's width: the stick runs from its left end (0) to its right end

# Where the patient is put (the root of patient.glb, so that it sits on the stool) and the points its
# limbs reach for. The engine's axes mirror glTF's x, so the patient's left side and the arm rest lie
# on -x.
PATIENT_ROOT = [0, -0.31, -0.05]
WRIST = [-0.2, 0.49, 0.19]      # the left wrist, on the arm rest
BED = [-0.2, 0.545, 0.065]      # the bone's bed on top of the forearm
BONE_START = [-0.2, 0.72, 0.3]  # the fake bone floats above the arm until it is placed

# Per level: the hammer's speed and far angle (degrees about its own z), the zones (score, left,
# right) and the patient's look; `win` and `lose` are taps (seconds after the drag that places the bone) on the
# middle of the green zone and on red, both on the hammer's first way out.
LEVELS = {
    # A slow swing and a wide green zone in the middle.
    "Arm_1": {"speed": 0.5, "far": -40, "cracks": [(1, 380, 620), (-1, 0, 240)], "win": 0.9, "lose": 1.75,
              "looks": [HAIR, [HEAD + "Glasses", None], [HEAD + "Beard", None]]},
    # Green between two reds, left of the middle.
    "Arm_2": {"speed": 0.65, "far": -45, "cracks": [(1, 200, 360), (-1, 40, 200), (-1, 360, 520)],
              "win": 1.05, "lose": 0.8, "looks": [HAIR, [HEAD + "Glasses"], [HEAD + "Beard", None]]},
    # A narrow green close to the rest, reds on both sides.
    "Arm_3": {"speed": 0.8, "far": -50, "cracks": [(1, 600, 720), (-1, 440, 600), (-1, 720, 820)],
              "win": 0.33, "lose": 0.53, "looks": [HAIR, [HEAD + "Beard"], [HEAD + "Glasses", None]]},
    # A fast swing; green far out on the left, between the red end and another red.
    "Arm_4": {"speed": 1.0, "far": -55, "cracks": [(1, 110, 250), (-1, 0, 110), (-1, 250, 420)],
              "win": 0.8, "lose": 0.62, "looks": [HAIR + [None], [HEAD + "Glasses"], [HEAD + "Beard"]]},
}


def ref(id_, path=None):
    return {"ref": id_, "path": path} if path else {"ref": id_}


def asset(name):
    return {"asset": name}


def comp(kind, id_=None, **fields):
    c = {"type": kind}
    if id_ is not None:
        c["id"] = id_
    if fields:
        c["fields"] = fields
    return c


def obj(name, components=(), children=(), id_=None, **pose):
    o = {"name": name}
    if id_ is not None:
        o["id"] = id_
    o.update(pose)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def stick_at(values, t):
    """The stick's x t seconds into the swing."""
    phase = (t * values["speed"]) % 2
    return STICK_LIMIT * (1 - (phase if phase <= 1 else 2 - phase))


def score_at(values, t):
    x = stick_at(values, t)
    return next((s for s, a, b in values["cracks"] if a < x < b), 0)


def look_at(position, target):
    """Euler angles (degrees) that turn a camera's forward (+z) from `position` toward `target`."""
    d = [t - p for p, t in zip(position, target)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return [round(pitch, 2), round(yaw, 2), 0]


def camera_location(id_, name, position, target):
    return obj(name, id_=id_, position=position, rotation=look_at(position, target))


# The camera's poses: the side view of the patient for the placement (square to the plane the bone
# is dragged in), a closer view from a little ahead while the hammer swings, so the face shows too,
# to which a break returns, and the break's close-up.
SIDE_VIEW = ([-2.6, 0.9, 0.12], [-0.2, 0.62, 0.08])
CRACK_VIEW = ([-1.65, 0.95, 0.85], [-0.2, 0.7, 0.0])
BREAK_VIEW = ([-1.2, 0.8, 0.65], [-0.2, 0.62, 0.0])


def ik(name, root, tip, target, pole):
    return obj(name, [comp("IKChain", Root=ref(2, root), Tip=ref(2, tip), Target=ref(target),
                           Pole=ref(pole))])


def bone_piece(name, mesh, position, scale, body_id):
    return obj(name, [comp("MeshRenderer", m_Mesh=asset("Meshes/" + mesh), m_Materials=[asset("Render Test/White")]),
                      comp("BoxCollider", Size=[1, 1, 1]), comp("RigidBody", body_id, Mass=0.05, IsKinematic=True)],
               position=position, scale=scale)


def fake_arm_bone():
    """A cartoon bone 20 cm long along its local y (turned to lie along the forearm), with two knobs
    at each end, every piece a body of its own for the burst."""
    pieces = [bone_piece("Shaft %d" % (k + 1), "Capsule", [0, 0.052 * (k - 1), 0], [0.024, 0.028, 0.024], 61 + k)
              for k in range(3)]
    pieces += [bone_piece("Knob %d" % (k + 1), "Sphere", [0, 0.088 * sy, 0.012 * sz], [0.032, 0.032, 0.032],
                          64 + k)
               for k, (sy, sz) in enumerate(((1, 1), (1, -1), (-1, 1), (-1, -1)))]
    bone = comp("BrokeableFakeBone", 60, BonePieces=[ref(61 + k) for k in range(7)],
                ExplosionFX=asset("FX/Bone Burst"), ExplosionClip=asset("Sounds/bone_burst"),
                ExplosionUpwardsModifier=0.5)
    # Pinned across the arm (x); down onto the bed and a little along the arm either way.
    movement = comp("BoneMovementController", 57, ClampX=[0, 0], ClampY=[0.25, 0.1], ClampZ=[0.35, 0.15])
    return obj("FakeArmBone", [bone, movement], pieces, id_=58, position=BONE_START, rotation=[90, 0, 0])


def full_below_bar(name, components, id_=None, active=True):
    """An interface surface over the whole screen below the HUD's top bar (320 at reference)."""
    rect = comp("ScreenRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0], anchoredPosition=[0, 0],
                sizeDelta=[0, -320])
    o = obj(name, [rect, comp("NonDrawingGraphic")] + components, id_=id_)
    if not active:
        o["active"] = False
    return o


def gauge(cracks):
    # The stick is anchored at the bar's left end, so its range 0..STICK_LIMIT is the whole bar.
    stick = obj("Stick", [comp("ScreenRect", 35, anchorMin=[0, 0.5], anchorMax=[0, 0.5], pivot=[0.5, 0.5],
                               anchoredPosition=[STICK_LIMIT, 0], sizeDelta=[50, 112]),
                          comp("Image", sprite=asset("UI/Gauge Stick"), type="Sliced", raycastTarget=False)])
    monitor = comp("CrackMonitor", 34, Stick=ref(35),
                   Cracks=[{"Score": s, "Position": [a, b]} for s, a, b in cracks],
                   CrackChangedClip=asset("Sounds/gauge_tick"), StickPositionLimit=STICK_LIMIT,
                   CrackElapsedResultTime=3, m_zoneSprite=asset("UI/Bar Fill"), m_zoneHeight=44)
    return obj("Gauge", [comp("ScreenRect", anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0.5],
                              anchoredPosition=[0, 600], sizeDelta=[STICK_LIMIT, 64]),
                         comp("Image", sprite=asset("UI/Bar Track"), type="Sliced", color=[0.867, 0.89, 0.918],
                              raycastTarget=False), monitor],
               [stick], id_=33)


def hint(name, id_, element, label, save, start):
    return obj(name, [comp("Tutorial", id_, StartOnAwake=start, NameForSave=save, m_useInterfaceElement=True,
                           m_interfaceElement=element, m_label=label)])


def make(level_1, values):
    by_name = {o["name"]: o for o in level_1["objects"]}
    side_position, side_target = SIDE_VIEW
    arm = comp("CrackArmController", 80,
               eventSystemInput=ref(32), crackMonitor=ref(34), RodAndHammer=ref(75), Hammer=ref(75, "Hammer"),
               CanvasInput=ref(31), CrackMonitorUI=ref(33), NormalCameraLocation=ref(72),
               NearArmCameraLocation=ref(71), ArmSkinnedMesh=ref(2, "Patient/Body"),
               ArmBodyTexture=asset("Patient/Body A Broken"), brokeableFakeArmBone=ref(60),
               IKLeftHandTarget=ref(40), FaceRelaxGesture=ref(52), FacePainGesture=ref(53),
               TapOnGreenTutorial=ref(37), LevelCompletedClip=asset("Sounds/level_complete"),
               HammerClip=asset("Sounds/hammer_thud"), HammerRotateSpeed=values["speed"],
               HammerMaxLocalEulerAngles=[0, 0, values["far"]])
    looks = obj("Patient Look", [comp("RandomObjectOpener", Objects=[ref(2, p) if p else None for p in choice])
                                 for choice in values["looks"]])
    bed_material = "Arm/Bone Bed"
    objects = [
        obj("Main Camera", [comp("Camera", fieldOfView=40, backgroundColor=[0.749, 0.922, 0.867]),
                            comp("CameraBrain")],
            id_=1, tag="MainCamera", position=side_position, rotation=look_at(side_position, side_target)),
        by_name["Key Light"], by_name["Fill"],
        obj("Room", model="models/room.glb"),
        obj("Patient", id_=2, model="models/patient.glb", position=PATIENT_ROOT),
        looks,
        by_name["Patient Customization"],  # the shop's items on the patient, as on the neck levels
        # The limbs' targets and the sides their elbows and knees bend to.
        obj("Left Hand Target", id_=40, position=WRIST),
        obj("Left Elbow Pole", id_=41, position=[-0.22, 0.3, -0.6]),
        obj("Right Hand Target", id_=42, position=[0.14, 0.47, 0.16]),
        obj("Right Elbow Pole", id_=43, position=[0.5, 0.4, -0.5]),
        obj("Left Foot Target", id_=44, position=[-0.1, 0.07, 0.33]),
        obj("Left Knee Pole", id_=45, position=[-0.12, 0.5, 1.2]),
        obj("Right Foot Target", id_=46, position=[0.1, 0.07, 0.33]),
        obj("Right Knee Pole", id_=47, position=[0.12, 0.5, 1.2]),
        ik("Left Arm IK", SPINE + "Shoulder_L/UpperArm_L", SPINE + "Shoulder_L/UpperArm_L/LowerArm_L/Hand_L", 40, 41),
        ik("Right Arm IK", SPINE + "Shoulder_R/UpperArm_R", SPINE + "Shoulder_R/UpperArm_R/LowerArm_R/Hand_R", 42, 43),
        ik("Left Leg IK", "Patient/Hips/UpperLeg_L", "Patient/Hips/UpperLeg_L/LowerLeg_L/Foot_L", 44, 45),
        ik("Right Leg IK", "Patient/Hips/UpperLeg_R", "Patient/Hips/UpperLeg_R/LowerLeg_R/Foot_R", 46, 47),
        by_name["Face"],
        # Placement: the bone, its glowing bed, the marker that turns drags into points, the check.
        fake_arm_bone(),
        obj("Bone Bed", [comp("MeshRenderer", m_Mesh=asset("Meshes/Capsule"), m_Materials=[asset(bed_material)])],
            id_=56, position=BED, rotation=[90, 0, 0], scale=[0.06, 0.12, 0.02]),
        obj("Bone Marker", [comp("BoneMonitor", 55, TargetBone=ref(58), onDragInput=ref(30),
                                 boneMovementController=ref(57), CameraForward=0.1)]),
        obj("Bone Placement", [comp("BoneTargetPositionChecker", IKTarget=ref(58), IKVisualTarget=ref(56),
                                    boneMonitor=ref(55), TargetReachedNewCameraLocation=ref(73),
                                    crackController=ref(80), RequiredDistance=0.03)]),
        # The rod stands behind the elbow; its hammer reaches forward over the forearm and rests on
        # the bone's bed. The model's hammer turns about its own z, which this pose lays across the arm.
        obj("RodAndHammer", id_=75, model="models/hammer.glb", position=[BED[0], 0, BED[2] - 0.3],
            rotation=[0, 90, 0]),
        obj("Arm Camera", [comp("VirtualCamera", 70, Lens={"FieldOfView": 40})],
            position=side_position, rotation=look_at(side_position, side_target)),
        obj("Camera Controller", [comp("CameraController", VirtualCamera=ref(70))]),
        by_name["Shop Camera"],  # the neck levels' patient sits on the same stool
        camera_location(73, "CrackCameraLocation", *CRACK_VIEW),
        camera_location(71, "NearArmCameraLocation", *BREAK_VIEW),
        camera_location(72, "NormalCameraLocation", *CRACK_VIEW),
        obj("Arm", [arm]),
        obj("GameManager", [comp("GameManager")], id_=4),
        obj("Controls", [comp("Canvas", sortingOrder=-1), comp("ScreenRect"),
                         comp("CanvasScaler", referenceResolution=[1080, 1920], matchWidthOrHeight=0.5)],
            [full_below_bar("DragSurface", [comp("OnDragInput", 30)]),
             full_below_bar("TapSurface", [comp("ClickInput", 32)], id_=31),
             gauge(values["cracks"]),
             hint("Placement Hint", 36, "SwipeTutorial", "DRAG THE BONE IN PLACE", "ARM_PLACEMENT", True),
             hint("Tap Hint", 37, "TapToDoStuffTutorial", "TAP ON GREEN", "TAP_ON_GREEN", False)],
            id_=5),
    ]
    return {"objects": objects}


def main():
    for name, values in LEVELS.items():
        assert score_at(values, values["win"]) == 1 and score_at(values, values["lose"]) == -1, name
    scene_files.write_levels(LEVELS, make)


if __name__ == "__main__":
    main()
