"""Mesh building blocks: parametric surfaces with per-corner UVs, bone weights and shape keys.

A MeshBuilder collects vertices, faces (with a UV per corner and a material slot), vertex-group weights
and, for each shape key, the moved positions of some vertices. Every surface is a grid over (u, v) in
[0, 1]^2, optionally wrapped around in u and closed to a single vertex at either v end, so that a shape
key can rebuild the same grid with other parameters and get the same vertex order.
"""

import math
import random

import bmesh
import bpy
from mathutils import Vector


def grid_positions(fn, nu, nv, wrap=True, pole_start=False, pole_end=False):
    """Vertex positions of a grid surface in MeshBuilder.surface order."""
    columns = nu if wrap else nu + 1
    positions = []
    for j in range(nv + 1):
        if (j == 0 and pole_start) or (j == nv and pole_end):
            positions.append(Vector(fn(0.0, j / nv)))
            continue
        for i in range(columns):
            positions.append(Vector(fn(i / nu, j / nv)))
    return positions


class MeshBuilder:
    def __init__(self):
        self.verts = []
        self.faces = []      # (vertex indices, corner uvs, material slot)
        self.weights = []    # per vertex: {bone name: weight}
        self.keys = {}       # shape key name -> {vertex index: position}

    def surface(self, fn, nu, nv, uv, weights, wrap=True, pole_start=False, pole_end=False, material=0,
                flip=False, keep=None):
        """Adds a grid surface; returns the index of its first vertex.

        fn(u, v) -> position; uv(u, v, face centre (u, v)) -> texture coordinate of a corner;
        weights(position) -> {bone: weight};
        keep(u, v) -> bool drops faces whose centre is not kept (for holes and cut edges);
        material is a slot, or material(u, v) -> the slot of the face with that centre.
        """
        first = len(self.verts)
        positions = grid_positions(fn, nu, nv, wrap, pole_start, pole_end)
        self.verts += positions
        self.weights += [weights(p) for p in positions]
        columns = nu if wrap else nu + 1

        def index(i, j):
            if j == 0 and pole_start:
                return first
            row_start = first + (1 if pole_start else 0) + (j - 1 if pole_start else j) * columns
            return row_start + (i % nu if wrap else i)

        for j in range(nv):
            for i in range(nu):
                if keep and not keep((i + 0.5) / nu, (j + 0.5) / nv):
                    continue
                corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
                if j == 0 and pole_start:
                    corners = [(i, 0), (i + 1, 1), (i, 1)]
                elif j == nv - 1 and pole_end:
                    corners = [(i, j), (i + 1, j), (i + 0.5, nv)]
                if flip:
                    corners.reverse()
                ids = []
                for ci, cj in corners:
                    if cj == nv and pole_end:
                        ids.append(first + len(positions) - 1)
                    else:
                        ids.append(index(int(ci), cj))
                centre = ((i + 0.5) / nu, (j + 0.5) / nv)
                slot = material(*centre) if callable(material) else material
                self.faces.append((ids, [uv(ci / nu, cj / nv, centre) for ci, cj in corners], slot))
        return first

    def set_key(self, name, first, positions):
        self.keys.setdefault(name, {}).update({first + k: p for k, p in enumerate(positions)})

    def build(self, name, materials):
        mesh = bpy.data.meshes.new(name)
        used = sorted({i for ids, _, _ in self.faces for i in ids})
        remap = {old: new for new, old in enumerate(used)}
        mesh.from_pydata([self.verts[i] for i in used], [], [[remap[i] for i in ids] for ids, _, _ in self.faces])
        layer = mesh.uv_layers.new(name='UVMap')
        for poly, (_, uvs, slot) in zip(mesh.polygons, self.faces):
            poly.material_index = slot
            poly.use_smooth = True
            for k in range(poly.loop_total):
                layer.data[poly.loop_start + k].uv = uvs[k]
        for material in materials:
            mesh.materials.append(material)
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        groups = {}
        for new, old in enumerate(used):
            for bone, w in self.weights[old].items():
                if w > 1e-4:
                    if bone not in groups:
                        groups[bone] = obj.vertex_groups.new(name=bone)
                    groups[bone].add([new], w, 'REPLACE')
        if self.keys:
            obj.shape_key_add(name='Basis', from_mix=False)
            for key_name, moved in self.keys.items():
                key = obj.shape_key_add(name=key_name, from_mix=False)
                for old, p in moved.items():
                    if old in remap:
                        key.data[remap[old]].co = p
        return obj


def sphere_dir(u, v):
    """Unit direction for grid (u, v): u around the vertical axis from the back (+Y, u = 0) through the
    front (-Y, u = 0.5), v from the bottom pole (0) to the top (1). The models face -Y."""
    az = u * 2 * math.pi
    pol = math.pi * (1 - v)
    return Vector((-math.sin(pol) * math.sin(az), math.sin(pol) * math.cos(az), math.cos(pol)))


def ellipsoid_fn(centre, radii, basis=None, shape=None):
    """fn(u, v) over an ellipsoid; basis (a rotation matrix) turns its axes, shape(d) reshapes the unit sphere."""
    def fn(u, v):
        d = sphere_dir(u, v)
        if shape:
            d = shape(d)
        p = Vector((d.x * radii[0], d.y * radii[1], d.z * radii[2]))
        return Vector(centre) + (basis @ p if basis else p)
    return fn


def ellipsoid(builder, centre, radii, uv, weights, nu=16, nv=10, material=0, basis=None):
    return builder.surface(ellipsoid_fn(centre, radii, basis), nu, nv, uv, weights, pole_start=True,
                           pole_end=True, material=material)


def tube(builder, a, b, ra, rb, uv, weights, nu=12, nv=6, material=0, caps=True):
    """A rounded-end tube from point a to point b (radius ra at a, rb at b)."""
    a, b = Vector(a), Vector(b)
    axis = (b - a).normalized()
    side = axis.orthogonal().normalized()
    up = axis.cross(side)
    length = (b - a).length

    def fn(u, v):
        az = u * 2 * math.pi
        # the ends are half-spheres so a joint bent by the skeleton keeps a round elbow
        if caps:
            k = 0.25
            if v < k:
                t = v / k
                ang = (1 - t) * math.pi / 2
                along, r = -math.sin(ang) * ra, math.cos(ang) * ra
                pos = a + axis * along
            elif v > 1 - k:
                t = (v - (1 - k)) / k
                ang = t * math.pi / 2
                along, r = math.sin(ang) * rb, math.cos(ang) * rb
                pos = b + axis * along
            else:
                t = (v - k) / (1 - 2 * k)
                r = ra + (rb - ra) * t
                pos = a + (b - a) * t
        else:
            r = ra + (rb - ra) * v
            pos = a + (b - a) * v
        return pos + (side * math.cos(az) + up * math.sin(az)) * r

    return builder.surface(fn, nu, nv, uv, weights, pole_start=caps, pole_end=caps, material=material)


def convex_chunk(name, points, material, collection):
    """A closed convex mesh around a point cloud, with its origin at the points' centre."""
    centre = sum(points, Vector()) / len(points)
    bm = bmesh.new()
    for p in points:
        bm.verts.new(p - centre)
    bmesh.ops.convex_hull(bm, input=bm.verts)
    for f in bm.faces:
        f.smooth = False
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    mesh.materials.append(material)
    obj = bpy.data.objects.new(name, mesh)
    obj.location = centre
    collection.objects.link(obj)
    return obj


def chain_weights(joints, bones, blend=0.04):
    """weights(position) along a chain of bones: joints[k] to joints[k + 1] belongs to bones[k].

    A point takes the bone whose segment it projects onto, blended linearly with the neighbour within
    `blend` of a joint, so elbows and vertebrae bend smoothly.
    """
    joints = [Vector(j) for j in joints]
    lengths = [(joints[k + 1] - joints[k]).length for k in range(len(bones))]
    starts = [sum(lengths[:k]) for k in range(len(bones))]

    def weights(p):
        best, best_d, best_s = 0, 1e9, 0.0
        for k in range(len(bones)):
            seg = joints[k + 1] - joints[k]
            t = (p - joints[k]).dot(seg) / seg.length_squared
            if (k == 0 and t < 0) or (k == len(bones) - 1 and t > 1):
                tc = t
            else:
                tc = min(1.0, max(0.0, t))
            d = (joints[k] + seg * min(1.0, max(0.0, t)) - p).length
            if d < best_d - 1e-9:
                best, best_d, best_s = k, d, starts[k] + tc * lengths[k]
        w = {bones[best]: 1.0}
        for k in range(1, len(bones)):
            x = (best_s - starts[k]) / blend
            if -1 < x < 1:
                t = 0.5 + 0.5 * x
                return {bones[k - 1]: 1 - t, bones[k]: t} if bones[k - 1] != bones[k] else {bones[k]: 1.0}
        return w

    return weights


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def seeded(seed):
    return random.Random(seed)
