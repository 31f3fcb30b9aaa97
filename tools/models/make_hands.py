"""Builds the doctor's hands for the spine levels and exports them as a glTF binary.

    blender --background --factory-startup --threads 1 --python tools/models/make_hands.py

Writes content/models/hands.glb: a pair of soft cartoon hands in lilac exam gloves with white coat
cuffs, palms down and side by side as they press on a back, readable from above. Each hand is a
metaball blob (an oval palm, four round fingers and a thumb) turned into a smooth mesh, so the shapes
stay soft and friendly.

glTF axes: +Y up, metres. The fingers point along -Z; the hands rest on y = 0 (the palms' undersides),
centred on the origin, about 0.2 m long and 0.32 m across the pair.
"""

import math
import os
import sys

import bpy
from mathutils import Euler, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from materials import material  # noqa: E402  (the folder is on the path only from here on)
OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), 'content', 'models', 'hands.glb')

GLOVE = '#A78BFA'  # lilac: apart from the sky gown and the blue table
CUFF = '#FFFFFF'
RESOLUTION = 0.008  # metaball polygon size, metres


def blender(v):
    """glTF (x, y, z) to Blender's (x, -z, y)."""
    return Vector((v[0], -v[2], v[1]))


def capsule(mb, start, end, radius):
    """A round finger from start to end (glTF points)."""
    a, b = blender(start), blender(end)
    e = mb.elements.new(type='CAPSULE')
    e.co = (a + b) / 2
    e.radius = radius
    e.size_x = (b - a).length / 2
    e.rotation = Vector((1, 0, 0)).rotation_difference((b - a).normalized())
    e.stiffness = 2.0


def hand(side, glove):
    """One hand, the thumb toward the other hand; side is +1 for the right one (on +x)."""
    mb = bpy.data.metaballs.new('Hand_%s' % ('R' if side > 0 else 'L'))
    mb.resolution = mb.render_resolution = RESOLUTION
    cx = 0.085 * side
    palm = mb.elements.new(type='ELLIPSOID')
    palm.co = blender((cx, 0.028, 0.01))
    palm.radius = 0.075
    palm.size_x, palm.size_y, palm.size_z = 0.9, 1.0, 0.42  # across, along, thick (Blender x, y, z)
    palm.stiffness = 2.0
    # fingers, from the outer side in: a little spread, the middle one longest
    for i, (offset, length) in enumerate(((0.036, 0.052), (0.013, 0.066), (-0.011, 0.07), (-0.034, 0.062))):
        x = cx + offset * side
        base = (x, 0.026, -0.02)
        tip = (x + offset * side * 0.3, 0.02, -0.03 - length)
        capsule(mb, base, tip, 0.021 - 0.002 * (i == 0))
    # the thumb reaches in toward the other hand and forward
    capsule(mb, (cx - 0.03 * side, 0.026, 0.015), (cx - 0.07 * side, 0.024, -0.032), 0.022)
    # the wrist, leading back to the cuff
    capsule(mb, (cx, 0.032, 0.04), (cx, 0.045, 0.1), 0.04)
    obj = bpy.data.objects.new(mb.name, mb)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.select_all(action='DESELECT')
    obj.select_set(True)
    bpy.ops.object.convert(target='MESH')
    mesh_obj = bpy.context.view_layer.objects.active
    mesh_obj.name = mb.name
    mesh_obj.data.materials.append(glove)
    for poly in mesh_obj.data.polygons:
        poly.use_smooth = True
    return mesh_obj


def cuff(side, white):
    """The coat's cuff round the wrist: a short rounded tube, tilted up a little toward the arm."""
    cx = 0.085 * side
    bpy.ops.mesh.primitive_cylinder_add(vertices=20, radius=0.04, depth=0.05, location=blender((cx, 0.05, 0.115)))
    obj = bpy.context.view_layer.objects.active
    obj.rotation_euler = Euler((math.radians(90 - 14), 0, 0))
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
    bevel = obj.modifiers.new('round', 'BEVEL')
    bevel.width, bevel.segments = 0.008, 3
    bpy.ops.object.modifier_apply(modifier='round')
    obj.name = 'Cuff_%s' % ('R' if side > 0 else 'L')
    obj.data.materials.append(white)
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return obj


def main():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    glove = material('Glove', GLOVE, roughness=0.55)
    white = material('Cuff', CUFF, roughness=0.8)
    root = bpy.data.objects.new('Hands', None)
    bpy.context.scene.collection.objects.link(root)
    parts = []
    for side in (-1, 1):
        parts += [hand(side, glove), cuff(side, white)]
    for part in parts:
        part.parent = root
    bpy.ops.object.select_all(action='DESELECT')
    for obj in [root] + parts:
        obj.select_set(True)
    bpy.ops.export_scene.gltf(
        filepath=OUT, export_format='GLB', use_selection=True, export_apply=False, export_yup=True,
        export_texcoords=False, export_normals=True, export_tangents=False, export_materials='EXPORT',
        export_colors=False, export_cameras=False, export_lights=False, export_extras=False,
        export_animations=False, export_skins=False, export_morph=False)


main()
