"""The clinic room and the fake bones with their pre-cut burst pieces."""

import math

import bmesh
import bpy
from mathutils import Matrix, Vector

import geometry as g

WALL, WAINSCOT = '#E6F7F2', '#BFEBDD'


def box(name, centre, size, material, bevel=0.0, collection=None):
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=centre)
    obj = bpy.context.object
    obj.name = obj.data.name = name
    obj.scale = size
    bpy.ops.object.transform_apply(scale=True)
    if bevel > 0:
        mod = obj.modifiers.new('Round', 'BEVEL')
        mod.width, mod.segments = bevel, 3
        bpy.ops.object.modifier_apply(modifier=mod.name)
    obj.data.materials.append(material)
    for poly in obj.data.polygons:
        poly.use_smooth = bevel > 0
    return obj


def cylinder(name, centre, radius, depth, material, vertices=32, bevel=0.0):
    bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=centre)
    obj = bpy.context.object
    obj.name = obj.data.name = name
    if bevel > 0:
        mod = obj.modifiers.new('Round', 'BEVEL')
        mod.width, mod.segments, mod.limit_method = bevel, 3, 'ANGLE'
        bpy.ops.object.modifier_apply(modifier=mod.name)
    obj.data.materials.append(material)
    bpy.ops.object.shade_smooth(use_auto_smooth=True, auto_smooth_angle=math.radians(50))
    return obj


def join(name, parts):
    bpy.ops.object.select_all(action='DESELECT')
    for part in parts:
        part.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    obj = bpy.context.object
    obj.name = obj.data.name = name
    return obj


def scale_uv(obj, factor):
    for d in obj.data.uv_layers.active.data:
        d.uv = d.uv * factor


def room(m):
    """m: materials by name. Returns the room's objects (the patient's places: stool, table, arm rest)."""
    objects = []
    floor = box('Floor', (0.5, 0.0, -0.02), (7.0, 6.4, 0.04), m['Floor'])
    scale_uv(floor, 3.0)
    objects.append(floor)
    objects.append(join('Walls', [
        box('BackWall', (0.5, 2.3, 1.5), (7.0, 0.1, 3.0), m['Wall']),
        box('LeftWall', (-3.05, -0.85, 1.5), (0.1, 6.4, 3.0), m['Wall']),
    ]))
    objects.append(join('Wainscot', [
        box('BackWainscot', (0.5, 2.23, 0.5), (7.0, 0.04, 1.0), m['Wainscot']),
        box('LeftWainscot', (-2.98, -0.85, 0.5), (0.04, 6.4, 1.0), m['Wainscot']),
        box('BackRail', (0.5, 2.2, 1.0), (7.0, 0.06, 0.05), m['White'], 0.01),
        box('LeftRail', (-2.95, -0.85, 1.0), (0.06, 6.4, 0.05), m['White'], 0.01),
    ]))
    wx, wz, ww, wh = -1.2, 1.75, 1.3, 1.25
    frame = [box('WindowTop', (wx, 2.2, wz + wh / 2), (ww + 0.1, 0.1, 0.08), m['White'], 0.015),
             box('WindowBottom', (wx, 2.17, wz - wh / 2), (ww + 0.2, 0.18, 0.08), m['White'], 0.015),
             box('WindowLeftBar', (wx - ww / 2, 2.2, wz), (0.08, 0.1, wh), m['White'], 0.015),
             box('WindowRightBar', (wx + ww / 2, 2.2, wz), (0.08, 0.1, wh), m['White'], 0.015),
             box('WindowMullion', (wx, 2.2, wz), (0.05, 0.08, wh), m['White'], 0.01),
             box('WindowTransom', (wx, 2.2, wz + 0.1), (ww, 0.08, 0.05), m['White'], 0.01)]
    objects.append(join('WindowFrame', frame))
    objects.append(box('WindowGlass', (wx, 2.24, wz), (ww, 0.02, wh), m['Glass']))

    chart = box('Chart', (1.1, 2.235, 1.65), (0.55, 0.01, 0.75), m['Chart'])
    for loop, d in zip(chart.data.loops, chart.data.uv_layers.active.data):
        co = chart.data.vertices[loop.vertex_index].co
        d.uv = (co.x / 0.55 + 0.5, co.z / 0.75 + 0.5)
    objects.append(chart)

    pot = cylinder('PlantPot', (-2.4, 1.75, 0.22), 0.2, 0.44, m['Coral'], bevel=0.02)
    for v in pot.data.vertices:
        if v.co.z < 0:
            v.co.x *= 0.78
            v.co.y *= 0.78
    soil = cylinder('PlantSoil', (-2.4, 1.75, 0.43), 0.185, 0.02, m['Soil'])
    leaves = []
    rng = g.seeded(9)
    for k in range(9):
        b = g.MeshBuilder()
        az = 2 * math.pi * k / 9 + rng.uniform(-0.2, 0.2)
        tilt = math.radians(rng.uniform(25, 55))
        length = rng.uniform(0.32, 0.45)
        direction = Vector((math.cos(az) * math.sin(tilt), math.sin(az) * math.sin(tilt), math.cos(tilt)))
        centre = Vector((-2.4, 1.75, 0.45)) + direction * length * 0.9
        side = direction.cross(Vector((0, 0, 1))).normalized()
        flat = direction.cross(side)
        basis = Matrix((side, flat, direction)).transposed()
        g.ellipsoid(b, centre, (0.11, 0.025, length), lambda u, v, f: (0.5, 0.5), lambda p: {}, 12, 8, basis=basis)
        leaves.append(b.build('Leaf%d' % k, [m['Leaf'] if k % 2 else m['LeafDark']]))
    objects.append(join('Plant', [pot, soil] + leaves))

    # low, so the big-headed patient's feet reach the floor
    seat = cylinder('StoolSeat', (0.0, 0.05, 0.265), 0.21, 0.07, m['Sky'], bevel=0.025)
    post = cylinder('StoolPost', (0.0, 0.05, 0.13), 0.03, 0.22, m['Steel'])
    base = cylinder('StoolBase', (0.0, 0.05, 0.02), 0.2, 0.04, m['Steel'], bevel=0.01)
    objects.append(join('Stool', [seat, post, base]))

    # the spine levels' patient lies face down on the table, the face in the head rest's ring
    table = [box('TablePad', (2.36, 0.9, 0.69), (1.3, 0.62, 0.12), m['Sky'], 0.04),
             box('TableFrame', (2.2, 0.9, 0.6), (1.6, 0.5, 0.06), m['Steel'], 0.01)]
    for x in (1.5, 2.9):
        for y in (0.7, 1.1):
            table.append(box('TableLeg', (x, y, 0.29), (0.06, 0.06, 0.58), m['Steel'], 0.01))
    bpy.ops.mesh.primitive_torus_add(major_radius=0.15, minor_radius=0.055, location=(1.47, 0.9, 0.695))
    ring = bpy.context.object
    ring.data.materials.append(m['Sky'])
    bpy.ops.object.shade_smooth()
    table += [ring, box('HeadRestArm', (1.58, 0.9, 0.6), (0.3, 0.08, 0.05), m['Steel'], 0.01)]
    objects.append(join('TreatmentTable', table))

    # under the seated patient's left forearm, held forward from the elbow
    rest = [box('ArmRestPad', (0.2, -0.15, 0.405), (0.13, 0.38, 0.08), m['Coral'], 0.035),
            box('ArmRestPost', (0.2, -0.15, 0.19), (0.04, 0.04, 0.36), m['Steel'], 0.005),
            box('ArmRestFoot', (0.2, -0.15, 0.02), (0.22, 0.3, 0.04), m['Steel'], 0.01)]
    objects.append(join('ArmRest', rest))
    for obj in objects:
        triangulate(obj)   # n-gons from the primitives' caps have no tangent space
    return objects


def triangulate(obj):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.triangulate(bm, faces=[f for f in bm.faces if len(f.verts) > 4])
    bm.to_mesh(obj.data)
    bm.free()


def bone_shape(b, length, radius):
    """A cartoon bone along x: a shaft with two round knobs at each end, side by side in the xz plane."""
    half = length / 2
    g.tube(b, (-half, 0, 0), (half, 0, 0), radius, radius, lambda u, v, f: (0.5, 0.5), lambda p: {}, 12, 6)
    for sx in (-1, 1):
        for sy in (-1, 1):
            g.ellipsoid(b, (sx * half, 0, sy * radius * 0.9), (radius * 1.35,) * 3, lambda u, v, f: (0.5, 0.5),
                        lambda p: {}, 14, 8)


def bone_pieces(name, length, radius, material, collection, seed):
    """Eight convex chunks that together make the bone: four of the shaft, one per knob."""
    rng = g.seeded(seed)
    half = length / 2
    pieces = []
    cuts = [-half] + [-half + length * k / 4 + rng.uniform(-0.08, 0.08) * length / 4 for k in (1, 2, 3)] + [half]
    for k in range(4):
        points = []
        for end in (cuts[k], cuts[k + 1]):
            for a in range(10):
                ang = 2 * math.pi * a / 10
                jag = rng.uniform(-0.25, 0.25) * radius
                points.append(Vector((end + jag, math.cos(ang) * radius, math.sin(ang) * radius)))
        pieces.append(g.convex_chunk('%s_Piece_%d' % (name, k + 1), points, material, collection))
    for sx in (-1, 1):
        for sy in (-1, 1):
            centre = Vector((sx * half, 0, sy * radius * 0.9))
            r = radius * 1.35
            points = [centre + g.sphere_dir(rng.random(), rng.uniform(0.1, 0.9)) * r * rng.uniform(0.9, 1.05)
                      for _ in range(26)]
            pieces.append(g.convex_chunk('%s_Piece_%d' % (name, len(pieces) + 1), points, material, collection))
    return pieces


BONES = [('FakeBone_Neck', 0.13, 0.018), ('FakeBone_Spine', 0.16, 0.022), ('FakeBone_Arm', 0.2, 0.02)]


def fake_bones(material):
    """Each bone: an empty root, its whole mesh and its pieces as children, all at the same place."""
    objects = []
    collection = bpy.context.scene.collection
    for k, (name, length, radius) in enumerate(BONES):
        root = bpy.data.objects.new(name, None)
        collection.objects.link(root)
        b = g.MeshBuilder()
        bone_shape(b, length, radius)
        whole = b.build(name + '_Whole', [material])
        pieces_root = bpy.data.objects.new(name + '_Pieces', None)
        collection.objects.link(pieces_root)
        for child in [whole, pieces_root]:
            child.parent = root
        for piece in bone_pieces(name, length, radius, material, collection, 20 + k):
            piece.parent = pieces_root
        objects += [root, whole, pieces_root] + list(pieces_root.children)
    return objects
