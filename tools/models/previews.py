"""Preview renders of the models from the three level cameras, and close-ups of the face's shapes."""

import math
import os

import bpy
from mathutils import Quaternion, Vector

from paint import write_png

SEAT_DROP = -0.31   # moves the standing patient down so it sits on the stool


def linear(hex_colour):
    c = [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
    return tuple(x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c)


def setup(scene):
    scene.render.engine = 'CYCLES'
    scene.cycles.device = 'CPU'
    scene.cycles.samples = 96
    scene.cycles.filter_width = 2.0   # softens the noise that no denoiser removes here (Debian builds without one)
    scene.render.image_settings.compression = 100
    scene.cycles.use_denoising = False
    scene.cycles.max_bounces = 3
    scene.cycles.diffuse_bounces = 2
    scene.cycles.sample_clamp_indirect = 0.5   # less speckle from the bounces, so the PNGs stay small
    scene.render.threads_mode = 'FIXED'
    scene.render.threads = 4
    scene.view_settings.view_transform = 'Standard'
    world = bpy.data.worlds.new('Clinic')
    world.use_nodes = True
    world.node_tree.nodes['Background'].inputs['Color'].default_value = linear('#DDEFF5') + (1.0,)
    world.node_tree.nodes['Background'].inputs['Strength'].default_value = 0.55
    scene.world = world
    # a warm key with soft shadows, a cool fill and a rim from behind
    for name, colour, energy, angle, rot in (('Key', '#FFE6C7', 3.2, 12, (50, 0, -35)),
                                             ('Fill', '#CFE6FF', 1.0, 30, (60, 0, 60)),
                                             ('Rim', '#FFFFFF', 2.0, 8, (-60, 0, 15))):
        light = bpy.data.lights.new(name, 'SUN')
        light.color, light.energy, light.angle = linear(colour), energy, math.radians(angle)
        obj = bpy.data.objects.new(name, light)
        obj.rotation_euler = tuple(math.radians(a) for a in rot)
        scene.collection.objects.link(obj)
    camera = bpy.data.objects.new('PreviewCamera', bpy.data.cameras.new('PreviewCamera'))
    scene.collection.objects.link(camera)
    scene.camera = camera
    return camera


def aim(camera, location, target, lens):
    camera.location = location
    camera.rotation_euler = (Vector(target) - Vector(location)).to_track_quat('-Z', 'Y').to_euler()
    camera.data.lens = lens


def point(rig, bone, direction):
    """Turns a bone (with its children) so that it points along an armature-space direction."""
    bpy.context.view_layer.update()
    pb = rig.pose.bones[bone]
    posed = pb.matrix.copy()
    turn = posed.col[1].xyz.normalized().rotation_difference(Vector(direction).normalized()).to_matrix().to_4x4()
    moved = turn @ posed
    moved.translation = posed.translation
    pb.matrix = moved
    bpy.context.view_layer.update()


def reset(rig):
    for pb in rig.pose.bones:
        pb.rotation_mode = 'QUATERNION'
        pb.rotation_quaternion = Quaternion()
    rig.location = (0, 0, 0)
    rig.rotation_euler = (0, 0, 0)
    bpy.context.view_layer.update()


def sit(rig):
    rig.location = (0, 0.05, SEAT_DROP)
    for s, tag in ((1, 'L'), (-1, 'R')):
        point(rig, 'UpperLeg_' + tag, (s * 0.08, -1, 0))
        point(rig, 'LowerLeg_' + tag, (0, -0.1, -1))


# (upper arm, lower arm) directions per side, x on the patient's left
ARMS = {
    'neck': {'L': ((0.3, 0.05, -1), (0.1, -1, -0.75)), 'R': ((-0.3, 0.05, -1), (-0.1, -1, -0.75))},
    'spine': {'L': ((0.25, 0.1, -1), (0.15, 0.05, -1)), 'R': ((-0.25, 0.1, -1), (-0.15, 0.05, -1))},
    'arm': {'L': ((0.04, 0.0, -1), (0.0, -1, 0.0)), 'R': ((-0.3, 0.05, -1), (-0.1, -1, -0.75))},
}


def pose(rig, level):
    reset(rig)
    if level == 'spine':
        rig.location = (2.9, 0.9, 0.88)
        rig.rotation_euler = (math.radians(90), 0, math.radians(-90))
    else:
        sit(rig)
    for tag, (upper, lower) in ARMS[level].items():
        point(rig, 'UpperArm_' + tag, upper)
        point(rig, 'LowerArm_' + tag, lower)


CAMERAS = {
    'neck': ((0.75, -1.6, 1.2), (0.0, 0.0, 0.8), 42),
    'spine': ((3.85, 1.25, 2.45), (2.0, 0.9, 0.75), 40),
    'arm': ((1.75, -1.2, 0.95), (0.12, -0.12, 0.7), 45),
}
STYLES = {'neck': ('Hair_Short',), 'spine': ('Hair_Bun',), 'arm': ('Hair_Curly', 'Beard')}


def faces(body, weights):
    for key in body.data.shape_keys.key_blocks[1:]:
        key.value = weights.get(key.name, 0.0)


def render(scene, path, size):
    scene.render.resolution_x, scene.render.resolution_y = size
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    soften(path)


def soften(path):
    """Rewrites a render smoothed by a 3 x 3 binomial filter and cut to 6 bits a channel.

    Without a denoiser the render's grain is most of a PNG's size; this keeps a preview near 100 KiB.
    """
    image = bpy.data.images.load(path)
    width, height = image.size
    floats = image.pixels[:]
    bpy.data.images.remove(image)
    out = bytearray(width * height * 4)
    for c in range(3):
        rows = [[floats[((height - 1 - y) * width + x) * 4 + c] for x in range(width)] for y in range(height)]
        rows = [[(r[max(x - 1, 0)] + 2 * r[x] + r[min(x + 1, width - 1)]) * 0.25 for x in range(width)] for r in rows]
        for y in range(height):
            up, mid, down = rows[max(y - 1, 0)], rows[y], rows[min(y + 1, height - 1)]
            base = y * width * 4 + c
            for x in range(width):
                v = (up[x] + 2 * mid[x] + down[x]) * 0.25
                out[base + x * 4] = min(255, int(v * 255 + 0.5)) & 0xFC
    write_png(path, width, height, out)


def render_all(folder, rig, body, extras, room, bones):
    os.makedirs(folder, exist_ok=True)
    scene = bpy.context.scene
    camera = setup(scene)
    for obj in bones:
        obj.hide_render = True
    by_name = {o.name: o for o in room + extras}
    for level, (location, target, lens) in CAMERAS.items():
        pose(rig, level)
        for obj in extras:
            obj.hide_render = obj.name not in STYLES[level]
        by_name['ArmRest'].hide_render = level != 'arm'
        aim(camera, location, target, lens)
        for shape in ('Neutral', 'Fear', 'Pain'):
            faces(body, {shape: 1.0})
            render(scene, os.path.join(folder, '%s_%s.png' % (level, shape.lower())), (360, 640))

    reset(rig)
    for obj in room:
        obj.hide_render = True
    for obj in extras:
        obj.hide_render = obj.name not in ('Hair_Short', 'Glasses')
    aim(camera, (0.35, -1.6, 1.45), (0.0, 0.0, 1.40), 70)
    for shape in ('Neutral', 'Fear', 'Relief', 'Pain', 'BlinkLeft'):
        faces(body, {shape: 1.0})
        render(scene, os.path.join(folder, 'face_%s.png' % shape.lower()), (256, 256))
    faces(body, {})
    render_bones(scene, camera, folder, room, extras, body, bones)


def render_bones(scene, camera, folder, room, extras, body, bones):
    """The three fake bones whole (top) and with their pieces pulled apart (below)."""
    for obj in room + extras + [body]:
        obj.hide_render = True
    roots = [o for o in bones if o.parent is None]
    for k, root in enumerate(roots):
        root.location = ((k - 1) * 0.27, 0.0, 3.0)
        for child in root.children:
            child.hide_render = False
            if child.name.endswith('_Pieces'):
                child.location = (0.0, 0.0, -0.12)
                for piece in child.children:
                    piece.hide_render = False
                    piece.location = piece.location * 1.5
    aim(camera, (0.0, -0.9, 2.95), (0.0, 0.0, 2.95), 40)
    render(scene, os.path.join(folder, 'bones.png'), (480, 270))
