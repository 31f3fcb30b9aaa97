"""The patient: one skinned body mesh with the face's shape keys, its armature and the variation objects.

Blender axes: Z up, the patient stands on the origin facing -Y, its left side on +X. The glTF exporter
turns this into glTF's +Y up with the patient facing +Z.
"""

import math

import bpy
from mathutils import Matrix, Vector

import geometry as g

HEAD_CENTRE = Vector((0.0, 0.0, 1.40))
HEAD_RADII = (0.2, 0.184, 0.2)

# Texture atlas of the body (u0, v0, u1, v1); textures.py paints the same rectangles.
HEAD = (0.0, 0.5, 0.5, 1.0)
NECK = (0.5, 0.75, 0.75, 1.0)
LEGS = (0.75, 0.75, 1.0, 1.0)
ARMS = (0.5, 0.5, 1.0, 0.75)
TORSO = (0.0, 0.0, 0.5, 0.5)
# The gown is the body's third material slot: the faces of the torso, the upper arms and the legs that
# the gown covers (cut along grid lines), so the shop's gowns replace one material. Its back is open
# above the waist, where the spine's bruises show on the skin.
GOWN = 2
BACK_OPENING = (2 / 28, 0.25)   # torso: columns this close to the back (u 0 or 1), above this v
COLLAR = 0.9                    # torso v of the collar's top edge
SLEEVE = 0.6                    # upper-arm tube v where the sleeve ends
MOUTH = (0.625, 0.125, 0.07)   # centre u, centre v, radius of the painted mouth disc
BROW = (0.82, 0.12)
LASH = (0.62, 0.37)

# Bones: name -> (head, tail, parent). Spine1..Spine4 are the vertebrae the spine levels press.
BONES = {
    'Hips': ((0, 0, 0.72), (0, 0, 0.80), None),
    'Spine1': ((0, 0, 0.80), (0, 0, 0.88), 'Hips'),
    'Spine2': ((0, 0, 0.88), (0, 0, 0.96), 'Spine1'),
    'Spine3': ((0, 0, 0.96), (0, 0, 1.04), 'Spine2'),
    'Spine4': ((0, 0, 1.04), (0, 0, 1.12), 'Spine3'),
    'Neck': ((0, 0, 1.12), (0, 0, 1.24), 'Spine4'),
    'Head': ((0, 0, 1.24), (0, 0, 1.58), 'Neck'),
}
SHOULDER_ROOT = Vector((0.04, 0.0, 1.07))
ARM_JOINTS = [Vector((0.17, 0.0, 1.06)), Vector((0.355, 0.02, 0.875)), Vector((0.525, 0.0, 0.705)),
              Vector((0.60, 0.0, 0.63))]   # shoulder, elbow (a little back: the bend's hint), wrist, fingertips
LEG_JOINTS = [Vector((0.09, 0.0, 0.70)), Vector((0.09, -0.012, 0.38)), Vector((0.09, 0.0, 0.075)),
              Vector((0.09, -0.14, 0.03))]  # hip, knee (a little forward), ankle, toes


def side_bones():
    for s, tag in ((1, 'L'), (-1, 'R')):
        mirror = lambda p: Vector((p[0] * s, p[1], p[2]))
        arm = [mirror(p) for p in ARM_JOINTS]
        leg = [mirror(p) for p in LEG_JOINTS]
        yield 'Shoulder_' + tag, (mirror(SHOULDER_ROOT), arm[0] - (arm[1] - arm[0]).normalized() * 0.01, 'Spine4')
        yield 'UpperArm_' + tag, (arm[0], arm[1], 'Shoulder_' + tag)
        yield 'LowerArm_' + tag, (arm[1], arm[2], 'UpperArm_' + tag)
        yield 'Hand_' + tag, (arm[2], arm[3], 'LowerArm_' + tag)
        yield 'UpperLeg_' + tag, (leg[0], leg[1], 'Hips')
        yield 'LowerLeg_' + tag, (leg[1], leg[2], 'UpperLeg_' + tag)
        yield 'Foot_' + tag, (leg[2], leg[3], 'LowerLeg_' + tag)


def island(rect, u, v):
    u, v = min(1.0, max(0.0, u)), min(1.0, max(0.0, v))
    return (rect[0] + (rect[2] - rect[0]) * u, rect[1] + (rect[3] - rect[1]) * v)


def head_uv(p):
    return island(HEAD, (math.atan2(-p.x, p.y) / (2 * math.pi)) % 1.0, (p.z - 1.2) / 0.4)


def jaw(pz):
    """How much the head narrows toward the chin (a rounder, friendlier face than a ball)."""
    return 1.0 - 0.16 * max(0.0, -pz) ** 2


def head_shape(d):
    return Vector((d.x * jaw(d.z), d.y * (1.0 - 0.05 * max(0.0, -d.z) ** 2), d.z))


def head_front_y(x, z):
    """The y of the head's front surface at (x, z), for features that sit on the face."""
    pz = (z - HEAD_CENTRE.z) / HEAD_RADII[2]
    px = x / (HEAD_RADII[0] * jaw(pz))
    py = -math.sqrt(max(0.0, 1.0 - px * px - pz * pz))
    return HEAD_CENTRE.y + py * HEAD_RADII[1] * (1.0 - 0.05 * max(0.0, -pz) ** 2)


# Expression parameters. Lid edges are elevations in degrees on the eye, seen from the front: the upper
# lid covers the eye above its edge, the lower lid below its edge; both closed when they meet.
NEUTRAL = {
    'eye_scale': {'L': (1.0, 1.0), 'R': (1.0, 1.0)},
    'upper': {'L': 30.0, 'R': 30.0}, 'lower': {'L': -62.0, 'R': -62.0},
    'tilt': {'L': 0.0, 'R': 0.0},                         # lids' inner ends down, in degrees: a squeeze
    'brow': {'L': (0.0, 4.0), 'R': (0.0, 4.0)},          # (raise in metres, inner end up in degrees)
    'mouth': (0.062, 0.011, 0.018, 0.0),                  # half width, half height, corner lift, drop
}
CLOSED_UPPER, CLOSED_LOWER = -18.0, -14.0


def expression(**changes):
    e = {k: (dict(v) if isinstance(v, dict) else v) for k, v in NEUTRAL.items()}
    for key, value in changes.items():
        if isinstance(value, dict):
            e[key].update(value)
        else:
            e[key] = value
    return e


EXPRESSIONS = {
    # fear: brows up, eyes wide, mouth an O
    'Fear': expression(eye_scale={'L': (1.1, 1.16), 'R': (1.1, 1.16)}, upper={'L': 70.0, 'R': 70.0},
                       lower={'L': -80.0, 'R': -80.0}, brow={'L': (0.022, 14.0), 'R': (0.022, 14.0)},
                       mouth=(0.032, 0.042, 0.0, 0.012)),
    # relief: eyes closed, soft smile
    'Relief': expression(upper={'L': CLOSED_UPPER, 'R': CLOSED_UPPER}, lower={'L': CLOSED_LOWER, 'R': CLOSED_LOWER},
                         brow={'L': (0.012, 8.0), 'R': (0.012, 8.0)}, mouth=(0.07, 0.02, 0.035, 0.0)),
    # pain: eyes squeezed, mouth open wide, brows down
    'Pain': expression(eye_scale={'L': (1.05, 0.8), 'R': (1.05, 0.8)}, upper={'L': -10.0, 'R': -10.0},
                       lower={'L': -6.0, 'R': -6.0}, tilt={'L': 16.0, 'R': 16.0},
                       brow={'L': (-0.01, -20.0), 'R': (-0.01, -20.0)}, mouth=(0.085, 0.045, -0.045, 0.018)),
    'BlinkLeft': expression(upper={'L': CLOSED_UPPER}, lower={'L': CLOSED_LOWER}),
    'BlinkRight': expression(upper={'R': CLOSED_UPPER}, lower={'R': CLOSED_LOWER}),
}

EYE_RADII = (0.05, 0.04, 0.062)
EYE_X, EYE_Z = 0.078, 1.435
EYE_YAW = 9.0   # degrees outward, so the eyes follow the face's curve


def eye_frame(tag):
    s = 1 if tag == 'L' else -1
    centre = Vector((s * EYE_X, head_front_y(s * EYE_X, EYE_Z) + 0.5 * EYE_RADII[1], EYE_Z))
    return centre, Matrix.Rotation(math.radians(s * EYE_YAW), 3, 'Z')


def face_features(e):
    """(fn, nu, nv, uv, options) of every moving face feature for expression e; same topology for any e."""
    features = []
    for tag in ('L', 'R'):
        s = 1 if tag == 'L' else -1
        centre, turn = eye_frame(tag)
        sx, sz = e['eye_scale'][tag]
        radii = (EYE_RADII[0] * sx, EYE_RADII[1], EYE_RADII[2] * sz)

        def eye_fn(u, v, centre=centre, turn=turn, radii=radii):
            d = g.sphere_dir(u, v)
            return centre + turn @ Vector((d.x * radii[0], d.y * radii[1], d.z * radii[2]))

        def eye_uv(u, v, face, turn=turn):
            d = turn @ g.sphere_dir(u, v)   # projected along the head's forward: the pupils look ahead
            return (0.5 + 0.5 * d.x, 0.5 + 0.5 * d.z)

        features.append((eye_fn, 16, 12, eye_uv, {'material': 1, 'pole_start': True, 'pole_end': True}))
        for lid, edge, grow in (('upper', e['upper'][tag], 1.14), ('lower', e['lower'][tag], 1.1)):
            # the cap's axis: above the edge for the upper lid, below it for the lower one
            beta = math.radians(edge + 90.0 if lid == 'upper' else edge - 90.0)
            squeeze = Matrix.Rotation(math.radians(-s * e['tilt'][tag]), 3, 'Y')
            axis = squeeze @ Vector((0.0, -math.cos(beta), math.sin(beta)))
            b1 = squeeze @ Vector((1.0, 0.0, 0.0))
            b2 = b1.cross(axis)
            lid_radii = tuple(r * grow for r in radii)

            def lid_fn(u, v, axis=axis, b1=b1, b2=b2, centre=centre, turn=turn, r=lid_radii):
                th, az = v * math.pi / 2, u * 2 * math.pi
                q = axis * math.cos(th) + (b1 * math.cos(az) + b2 * math.sin(az)) * math.sin(th)
                return centre + turn @ Vector((q.x * r[0], q.y * r[1], q.z * r[2]))

            def lid_uv(u, v, face, fn=lid_fn, lashes=(lid == 'upper')):
                return LASH if lashes and face[1] > 0.85 else head_uv(fn(u, v))

            features.append((lid_fn, 16, 7, lid_uv, {'pole_start': True}))

        raise_, inner_up = e['brow'][tag]
        bx, bz = s * 0.082, 1.515 + raise_
        tilt = math.radians(inner_up)

        def brow_fn(u, v, bx=bx, bz=bz, tilt=tilt, s=s):
            d = g.sphere_dir(u, v)
            # long along x, arched; the inner end (toward the nose) lifts by `tilt`
            lx, lz = d.y * 0.042, d.z * 0.011 + 0.008 * (1 - d.y * d.y)
            x = bx - s * (lx * math.cos(tilt) - lz * math.sin(tilt))
            z = bz + lx * math.sin(tilt) + lz * math.cos(tilt)
            return Vector((x, head_front_y(x, z) - 0.004 - 0.008 * max(0.0, -d.x) - 0.002, z))

        features.append((brow_fn, 12, 8, lambda u, v, face: BROW, {'pole_start': True, 'pole_end': True}))

    half_w, half_h, lift, drop = e['mouth']

    def mouth_fn(u, v):
        phi = u * 2 * math.pi
        x = half_w * v * math.cos(phi)
        z = 1.30 - drop + half_h * v * math.sin(phi) + lift * ((x / max(half_w, 1e-6)) ** 2 - 0.35)
        return Vector((x, head_front_y(x, z) - 0.006, z))

    def mouth_uv(u, v, face):
        phi = u * 2 * math.pi
        return (MOUTH[0] + MOUTH[2] * v * math.cos(phi), MOUTH[1] + MOUTH[2] * v * math.sin(phi))

    features.append((mouth_fn, 24, 4, mouth_uv, {'pole_start': True, 'flip': True}))
    return features


def v_neck(u, v):
    return v > 0.74 + abs(u - 0.5) * 1.6


def torso_gown(u, v):
    back = min(u, 1 - u) < BACK_OPENING[0] and v > BACK_OPENING[1]
    return 0 if v > COLLAR or v_neck(u, v) or back else GOWN


def body_mesh(materials):
    """materials: body atlas, eyes, gown."""
    b = g.MeshBuilder()
    head_only = lambda p: {'Head': 1.0}

    g_head = g.ellipsoid_fn(HEAD_CENTRE, HEAD_RADII, shape=head_shape)
    b.surface(g_head, 32, 18, lambda u, v, f: island(HEAD, u, v), head_only, pole_start=True, pole_end=True)
    for s in (1, -1):
        ear = (s * 0.193, 0.018, 1.39)
        g.ellipsoid(b, ear, (0.026, 0.042, 0.056), lambda u, v, f, c=ear: head_uv(Vector(c)), head_only, 10, 8)
    nose = (0.0, head_front_y(0.0, 1.372) - 0.006, 1.372)
    g.ellipsoid(b, nose, (0.034, 0.024, 0.028), lambda u, v, f: head_uv(Vector((0.0, -0.2, 1.36))), head_only, 12, 8)

    firsts = []
    for fn, nu, nv, uv, options in face_features(NEUTRAL):
        firsts.append(b.surface(fn, nu, nv, uv, head_only, **options))
    for name, e in EXPRESSIONS.items():
        for first, (fn, nu, nv, uv, options) in zip(firsts, face_features(e)):
            b.set_key(name, first, g.grid_positions(fn, nu, nv, True, options.get('pole_start', False),
                                                    options.get('pole_end', False)))

    neck_w = g.chain_weights([(0, 0, 1.04), (0, 0, 1.12), (0, 0, 1.24), (0, 0, 1.58)], ['Spine4', 'Neck', 'Head'],
                             0.035)
    g.tube(b, (0, 0.01, 1.05), (0, 0.01, 1.31), 0.058, 0.055, lambda u, v, f: island(NECK, u, v), neck_w, 16, 6,
           caps=False)

    torso_profile = [(0.60, 0.0, 0.0), (0.615, 0.11, 0.08), (0.65, 0.165, 0.12), (0.72, 0.178, 0.13),
                     (0.82, 0.168, 0.124), (0.92, 0.172, 0.128), (1.00, 0.182, 0.135), (1.06, 0.18, 0.13),
                     (1.11, 0.155, 0.108), (1.145, 0.1, 0.075), (1.16, 0.0, 0.0)]

    def torso_fn(u, v):
        t = v * (len(torso_profile) - 1)
        k = min(int(t), len(torso_profile) - 2)
        a, c = torso_profile[k], torso_profile[k + 1]
        f = t - k
        z, rx, ry = (a[i] + (c[i] - a[i]) * f for i in range(3))
        az = u * 2 * math.pi
        return Vector((-math.sin(az) * rx, math.cos(az) * ry, z))

    spine_w = g.chain_weights([(0, 0, 0.60), (0, 0, 0.80), (0, 0, 0.88), (0, 0, 0.96), (0, 0, 1.04), (0, 0, 1.12),
                               (0, 0, 1.24)], ['Hips', 'Spine1', 'Spine2', 'Spine3', 'Spine4', 'Neck'], 0.045)

    def torso_w(p):
        w = spine_w(p)
        sh = g.smoothstep(0.09, 0.165, abs(p.x)) * g.smoothstep(0.96, 1.06, p.z) * 0.85
        if sh > 0:
            w = {k: v * (1 - sh) for k, v in w.items()}
            w['Shoulder_L' if p.x > 0 else 'Shoulder_R'] = sh
        return w

    b.surface(torso_fn, 28, 20, lambda u, v, f: island(TORSO, u, v), torso_w, pole_start=True, pole_end=True,
              material=torso_gown)

    for s, tag in ((1, 'L'), (-1, 'R')):
        m = lambda p: Vector((p.x * s, p.y, p.z))
        arm = [m(p) for p in ARM_JOINTS]
        arm_w = g.chain_weights([m(SHOULDER_ROOT)] + arm, ['Shoulder_' + tag, 'UpperArm_' + tag, 'LowerArm_' + tag,
                                                           'Hand_' + tag], 0.04)
        strip = lambda lo, hi: (lambda u, v, f: island(ARMS, u, lo + (hi - lo) * (1 - v)))
        g.tube(b, arm[0], arm[1], 0.056, 0.047, strip(0.38, 1.0), arm_w, 14, 8,
               material=lambda u, v: GOWN if v < SLEEVE else 0)
        g.tube(b, arm[1], arm[2], 0.046, 0.04, strip(0.14, 0.36), arm_w, 14, 8)
        along = (arm[3] - arm[2]).normalized()
        width = Vector((0, 1, 0))
        thick = width.cross(along)
        basis = Matrix((thick, width, along)).transposed()
        hand_uv = lambda u, v, f: island(ARMS, u, 0.06 * v)
        g.ellipsoid(b, arm[2] + along * 0.05, (0.026, 0.048, 0.06), hand_uv, arm_w, 14, 10, basis=basis)
        thumb_base = arm[2] + along * 0.03 - width * 0.035
        g.tube(b, thumb_base, thumb_base + along * 0.035 - width * 0.025, 0.016, 0.014, hand_uv, arm_w, 8, 6)

        leg = [m(p) for p in LEG_JOINTS]
        leg_w = g.chain_weights([Vector((0.09 * s, 0, 0.82))] + leg, ['Hips', 'UpperLeg_' + tag, 'LowerLeg_' + tag,
                                                                      'Foot_' + tag], 0.05)
        lstrip = lambda lo, hi: (lambda u, v, f: island(LEGS, u, lo + (hi - lo) * (1 - v)))
        g.tube(b, leg[0], leg[1], 0.085, 0.07, lstrip(0.55, 1.0), leg_w, 16, 8, material=GOWN)
        g.tube(b, leg[1], leg[2] + Vector((0, 0, 0.01)), 0.068, 0.055, lstrip(0.22, 0.53), leg_w, 16, 8,
               material=GOWN)
        foot_c = (leg[2] + leg[3]) * 0.5 + Vector((0, 0, -0.01))
        g.ellipsoid(b, foot_c, (0.05, 0.1, 0.04), lambda u, v, f: island(LEGS, u, 0.18 * v), leg_w, 14, 8)

    body = b.build('Body', materials)
    return body


def armature():
    data = bpy.data.armatures.new('Skeleton')
    obj = bpy.data.objects.new('Patient', data)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode='EDIT')
    bones = dict(BONES)
    bones.update(dict(side_bones()))
    for name, (head, tail, _) in bones.items():
        eb = data.edit_bones.new(name)
        eb.head, eb.tail = Vector(head), Vector(tail)
        eb.roll = 0.0
    for name, (_, _, parent) in bones.items():
        if parent:
            data.edit_bones[name].parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode='OBJECT')
    return obj


def skin(body, rig):
    body.parent = rig
    modifier = body.modifiers.new('Skin', 'ARMATURE')
    modifier.object = rig


def attach_to_head(obj, rig):
    world = obj.matrix_world.copy()
    obj.parent = rig
    obj.parent_type = 'BONE'
    obj.parent_bone = 'Head'
    obj.matrix_parent_inverse = Matrix.Identity(4)
    bpy.context.view_layer.update()
    obj.matrix_world = world


def hair_shell(b, cut, bumps, grow=1.08, nu=32, nv=12, uv=None, keep=None):
    """A cap over the skull down to the polar angle cut(azimuth), with a wavy surface."""
    def fn(u, v):
        az = u * 2 * math.pi
        pol = v * cut(az)
        d = Vector((-math.sin(pol) * math.sin(az), math.sin(pol) * math.cos(az), math.cos(pol)))
        d = head_shape(d)
        r = grow + bumps * math.sin(9 * az) * math.sin(pol) ** 2
        return HEAD_CENTRE + Vector((d.x * HEAD_RADII[0] * r, d.y * HEAD_RADII[1] * r, d.z * HEAD_RADII[2] * r))

    hair_uv = uv or (lambda u, v, f: (u, v))
    # v runs down from the crown, so the corners are listed the other way round to face outwards
    return b.surface(fn, nu, nv, hair_uv, lambda p: {'Head': 1.0}, pole_start=True, flip=True, keep=keep)


def front_back(front, back):
    """A hairline's polar angle (radians from the top) that runs from `front` at the face to `back` behind."""
    return lambda az: math.radians(back + (front - back) * (0.5 - 0.5 * math.cos(az)))


def smooth_table(points, x):
    """A smooth curve through (x, y) points: cosine easing between neighbours, flat beyond the ends."""
    if x <= points[0][0]:
        return points[0][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            t = 0.5 - 0.5 * math.cos(math.pi * (x - x0) / (x1 - x0))
            return y0 + (y1 - y0) * t
    return points[-1][1]


# The beard's upper and lower edges (polar angles on the head, degrees) by the angle round from the
# chin (degrees): under the mouth, past the corners, up the cheeks to the sideburns by the ears.
BEARD_TOP = [(0, 148), (14, 146), (34, 117), (58, 97), (82, 80), (105, 76)]
BEARD_BOTTOM = [(0, 172), (40, 160), (80, 130), (105, 118)]
BEARD_THICKNESS = [(0, 0.075), (30, 0.06), (70, 0.04), (105, 0.028)]   # share of the head's radius


def on_head(az, pol, r):
    d = head_shape(Vector((-math.sin(pol) * math.sin(az), math.sin(pol) * math.cos(az), math.cos(pol))))
    return HEAD_CENTRE + Vector((d.x * HEAD_RADII[0] * r, d.y * HEAD_RADII[1] * r, d.z * HEAD_RADII[2] * r))


def beard(b):
    """A full beard framing the mouth (sideburns, cheeks, jaw and chin) and a moustache over the lip.

    The beard is one sheet whose edges follow smooth curves and lie on the skin, thickest at the chin,
    with soft ridges for the strands; the moustache is a tapered roll that droops past the corners."""
    span = 105.0

    def beard_fn(u, v):
        a = (u - 0.5) * 2 * span
        top, bottom = smooth_table(BEARD_TOP, abs(a)), smooth_table(BEARD_BOTTOM, abs(a))
        pol = math.radians(top + (bottom - top) * v)
        rise = math.sin(math.pi * v) ** 0.6 * math.sin(math.pi * u) ** 0.3   # flush with the skin at the edges
        strands = 0.006 * math.sin(math.radians(a) * 23) * math.sin(math.pi * v)
        r = 1.012 + (smooth_table(BEARD_THICKNESS, abs(a)) + strands) * rise
        return on_head(math.pi + math.radians(a), pol, r)

    # u runs from the patient's right to its left and v downwards: listed the other way round to face out
    b.surface(beard_fn, 64, 14, lambda u, v, f: (u, v), lambda p: {'Head': 1.0}, wrap=False, flip=True)

    half_width, lip = 0.098, 1.352

    def moustache_fn(u, v):
        x = (v - 0.5) * 2 * half_width
        z = lip - 3.8 * x * x
        taper = math.sqrt(max(0.0, 1.0 - (2 * v - 1) ** 2))
        turn = u * 2 * math.pi
        ry, rz = 0.011 * taper + 0.001, 0.013 * taper + 0.001
        y = head_front_y(x, z) - 0.002
        return Vector((x, y - ry * (1 + math.sin(turn)), z + rz * math.cos(turn)))

    b.surface(moustache_fn, 12, 16, lambda u, v, f: (v, u), lambda p: {'Head': 1.0}, pole_start=True,
              pole_end=True)



def variations(hair_material, frame_material):
    objects = []
    b = g.MeshBuilder()
    hair_shell(b, front_back(45, 140), 0.012)
    tuft = HEAD_CENTRE + Vector((0.03, -0.12, 0.16))
    g.ellipsoid(b, tuft, (0.09, 0.06, 0.045), lambda u, v, f: (u, v), lambda p: {'Head': 1.0}, 14, 8)
    objects.append(b.build('Hair_Short', [hair_material]))

    b = g.MeshBuilder()
    hair_shell(b, front_back(45, 140), 0.0)
    g.ellipsoid(b, HEAD_CENTRE + Vector((0, 0.16, 0.17)), (0.085, 0.08, 0.085), lambda u, v, f: (u, v),
                lambda p: {'Head': 1.0}, 16, 10)
    objects.append(b.build('Hair_Bun', [hair_material]))

    b = g.MeshBuilder()
    hair_shell(b, front_back(47, 140), 0.02)
    rng = g.seeded(7)
    for k in range(14):
        az = math.radians(-80 + 160 * k / 13)   # around the back (az 0), never over the eyes
        pol = math.radians(rng.uniform(62, 102))
        d = head_shape(Vector((-math.sin(pol) * math.sin(az), math.sin(pol) * math.cos(az), math.cos(pol))))
        c = HEAD_CENTRE + Vector((d.x * HEAD_RADII[0], d.y * HEAD_RADII[1], d.z * HEAD_RADII[2])) * 1.05
        r = rng.uniform(0.045, 0.06)
        g.ellipsoid(b, c, (r, r, r), lambda u, v, f: (u, v), lambda p: {'Head': 1.0}, 10, 6)
    objects.append(b.build('Hair_Curly', [hair_material]))

    b = g.MeshBuilder()
    beard(b)
    objects.append(b.build('Beard', [hair_material]))

    b = g.MeshBuilder()
    frame_w = lambda p: {'Head': 1.0}
    plain = lambda u, v, f: (0.5, 0.5)
    for tag in ('L', 'R'):
        centre, turn = eye_frame(tag)
        ring_c = Vector((centre.x, centre.y - 0.065, centre.z - 0.005))

        def ring(u, v, c=ring_c):
            a, t = u * 2 * math.pi, v * 2 * math.pi
            r = 0.068 + 0.008 * math.cos(t)
            return c + Vector((math.cos(a) * r, -0.008 * math.sin(t), math.sin(a) * r * 0.86))

        b.surface(ring, 24, 6, plain, frame_w, wrap=True, flip=True,
                  keep=None)
        s = 1 if tag == 'L' else -1
        hinge = ring_c + Vector((s * 0.074, 0, 0.01))
        g.tube(b, hinge, Vector((s * 0.192, 0.02, 1.41)), 0.007, 0.007, plain, frame_w, 6, 4)
    g.tube(b, Vector((-0.012, -0.215, 1.44)), Vector((0.012, -0.215, 1.44)), 0.007, 0.007, plain, frame_w, 6, 4)
    objects.append(b.build('Glasses', [frame_material]))
    return objects
