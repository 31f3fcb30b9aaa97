"""The shop's hats, one object each, modelled round the head's centre so that a hat placed at the head's
centre (0.16 m above the Head joint, in the joint's axes) sits over the hair. Blender axes: Z up, the
face looks down -Y; the glTF exporter turns them into +Y up with the face towards +Z.

Sizes: the head is an ellipsoid of radii (0.2, 0.184, 0.2) and the hair adds about 0.025 m, so hats
start 0.04 m above the centre with radii of 0.22 m and more.
"""

import math

import bmesh
import bpy
from mathutils import Vector

# Hat name (the model file's stem) -> colours, from the shop's icons.
COLOURS = {
    'Cap': ('#E63946', '#B8232F'),
    'Headband': ('#FFFFFF', '#B8C0CC', '#E6F7F2', '#1D3557'),
    'Beanie': ('#4EA8DE', '#2F7FB5', '#FFFFFF'),
    'Party Hat': ('#FF6B6B', '#FFC93C'),
    'Top Hat': ('#1D3557', '#FF6B6B'),
    'Crown': ('#FFC93C', '#E0A100', '#FF6B6B', '#4EA8DE'),
}


def _smooth(obj, material):
    obj.data.materials.append(material)
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return obj


def _sphere(material, centre, radii, segments=24, rings=12, top_only=False):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, location=centre)
    obj = bpy.context.active_object
    if top_only:  # a dome: drop the lower half
        mesh = obj.data
        bm = bmesh.new()
        bm.from_mesh(mesh)
        bmesh.ops.delete(bm, geom=[v for v in bm.verts if v.co.z < -1e-4], context='VERTS')
        bm.to_mesh(mesh)
        bm.free()
    obj.scale = radii
    return _smooth(obj, material)


def _cylinder(material, centre, radius, depth, vertices=32, cap_ends=True, cone_radius=None):
    if cone_radius is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=centre,
                                            end_fill_type='NGON' if cap_ends else 'NOTHING')
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=vertices, radius1=radius, radius2=cone_radius, depth=depth,
                                        location=centre)
    return _smooth(bpy.context.active_object, material)


def _torus(material, centre, major, minor, scale=(1, 1, 1)):
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, major_segments=32, minor_segments=8,
                                     location=centre)
    obj = bpy.context.active_object
    obj.scale = scale
    return _smooth(obj, material)


def _join(name, parts, tilt=0.0):
    bpy.ops.object.select_all(action='DESELECT')
    for part in parts:
        part.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = obj.data.name = name
    # The origin is the head's centre, so the parts' locations go into the mesh.
    obj.data.transform(obj.matrix_world)
    obj.matrix_world.identity()
    obj.rotation_euler = (math.radians(tilt), 0, 0)
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
    return obj


def cap(m):
    dome = _sphere(m[0], (0, 0, 0.03), (0.236, 0.226, 0.215), top_only=True)
    brim = _cylinder(m[1], (0, -0.215, 0.035), 1.0, 1.0)
    brim.scale = (0.13, 0.1, 0.008)
    button = _sphere(m[1], (0, 0, 0.245), (0.02, 0.02, 0.012))
    return _join('Cap', [dome, brim, button], tilt=-6)


def headband(m):
    band = _torus(m[0], (0, 0, 0.08), 0.2, 0.018, scale=(1.02, 0.96, 0.8))
    rim = _cylinder(m[1], (0, -0.205, 0.11), 0.062, 0.012)
    rim.rotation_euler = (math.radians(80), 0, 0)
    glass = _cylinder(m[2], (0, -0.212, 0.11), 0.052, 0.006)
    glass.rotation_euler = (math.radians(80), 0, 0)
    dot = _cylinder(m[3], (0, -0.216, 0.11), 0.014, 0.004)
    dot.rotation_euler = (math.radians(80), 0, 0)
    return _join('Headband', [band, rim, glass, dot])


def beanie(m):
    dome = _sphere(m[0], (0, 0, 0.01), (0.24, 0.23, 0.25), top_only=True)
    cuff = _torus(m[1], (0, 0, 0.025), 0.23, 0.03, scale=(1.0, 0.96, 1.0))
    pompom = _sphere(m[2], (0, 0, 0.27), (0.05, 0.05, 0.05), 20, 10)
    return _join('Beanie', [dome, cuff, pompom], tilt=-4)


def party_hat(m):
    cone = _cylinder(m[0], (0, 0, 0.3), 0.1, 0.26, vertices=32, cone_radius=0.004)
    band = _torus(m[1], (0, 0, 0.18), 0.096, 0.01)
    pompom = _sphere(m[1], (0, 0, 0.435), (0.03, 0.03, 0.03), 16, 8)
    return _join('Party Hat', [cone, band, pompom], tilt=-10)


def top_hat(m):
    crown = _cylinder(m[0], (0, 0, 0.29), 0.135, 0.24)
    brim = _cylinder(m[0], (0, 0, 0.175), 0.215, 0.014)
    band = _cylinder(m[1], (0, 0, 0.205), 0.137, 0.04, cap_ends=False)
    return _join('Top Hat', [crown, brim, band], tilt=-5)


def crown(m):
    ring = _cylinder(m[0], (0, 0, 0.2), 0.165, 0.07, cap_ends=False)
    bpy.ops.object.modifier_add(type='SOLIDIFY')
    ring.modifiers[-1].thickness = 0.012
    bpy.ops.object.modifier_apply(modifier=ring.modifiers[-1].name)
    parts = [ring]
    for k in range(8):
        az = 2 * math.pi * k / 8
        at = Vector((math.sin(az) * 0.16, -math.cos(az) * 0.16, 0.265))
        parts.append(_cylinder(m[1], at, 0.03, 0.07, vertices=12, cone_radius=0.0))
        parts.append(_sphere(m[2] if k % 2 else m[3], at + Vector((0, 0, 0.045)), (0.014, 0.014, 0.014), 12, 6))
    return _join('Crown', parts, tilt=-4)


BUILDERS = {'Cap': cap, 'Headband': headband, 'Beanie': beanie, 'Party Hat': party_hat, 'Top Hat': top_hat,
            'Crown': crown}


def hats(material):
    """{name: object}; material(name, colour) makes a material."""
    out = {}
    for name, build in BUILDERS.items():
        mats = [material('%s %d' % (name, k), colour, roughness=0.6) for k, colour in enumerate(COLOURS[name])]
        out[name] = build(mats)
    return out
