#!/usr/bin/env python3
"""Writes content/models/hammer.glb: the arm levels' rod with its hammer.

    python3 tools/models/make_hammer.py

Two nodes (glTF axes, metres): `Stand`, a round sky-blue foot with a wooden rod up to a hinge hub,
and `Hammer`, the swinging part, with its origin on the hinge PIVOT_HEIGHT above the foot: a wooden
handle along +x and at its end a soft coral rubber mallet head, upright (along y) with a white band.
At rest the head's bottom face points straight down. The engine mirrors glTF's x into its own
left-handed axes, so there the handle points along -x and a negative turn about the hammer's own z
lifts the head. Every part is a smooth surface of revolution, so the shapes read soft
from any side. Standard library only; the output is committed, so play and tests need no tool.
"""
import math
import os

import glb

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "models", "hammer.glb")

PIVOT_HEIGHT = 0.62   # the hinge above the foot: the head rests on a bone on the arm rest
HANDLE_LENGTH = 0.30  # from the hinge to the head's axis
HEAD_RADIUS = 0.045
HEAD_HEIGHT = 0.11
SEGMENTS = 28

# name: sRGB colour, roughness
MATERIALS = {
    "Wood": ("#D9A066", 0.7),
    "Rubber": ("#FF6B6B", 0.85),
    "Band": ("#FFFFFF", 0.6),
    "Sky": ("#4EA8DE", 0.5),
}


def linear(hex_colour):
    c = [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
    return [x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c]


def lathe(profile, axis, centre):
    """A smooth surface of revolution: `profile` is (radius, height) points along the axis, bottom to
    top. `axis` is "x", "y" or "z" (a leading "-" flips it). Returns positions, normals and triangle
    indices."""
    # Each point's normal in the radius-height plane: the average of its segments' normals.
    normals2d = []
    for i in range(len(profile)):
        acc = [0.0, 0.0]
        for j, k in ((i - 1, i), (i, i + 1)):
            if j < 0 or k >= len(profile):
                continue
            dr, dh = profile[k][0] - profile[j][0], profile[k][1] - profile[j][1]
            length = math.hypot(dr, dh)
            acc[0] += dh / length
            acc[1] -= dr / length
        length = math.hypot(*acc) or 1.0
        normals2d.append((acc[0] / length, acc[1] / length))

    def place(v):
        x, y, z = v
        flip = axis.startswith("-")
        name = axis[-1]
        if flip:
            y, z = -y, -z
        if name == "x":
            x, y = y, -x
        elif name == "z":
            y, z = -z, y
        return (x + centre[0], y + centre[1], z + centre[2])

    def turn(v):
        p = place(v)
        return tuple(p[k] - centre[k] for k in range(3))

    positions, normals = [], []
    for (r, h), (nr, nh) in zip(profile, normals2d):
        for s in range(SEGMENTS):
            a = 2 * math.pi * s / SEGMENTS
            c, d = math.cos(a), math.sin(a)
            positions.append(place((r * c, h, -r * d)))
            normals.append(turn((nr * c, nh, -nr * d)))
    indices = []
    for i in range(len(profile) - 1):
        for s in range(SEGMENTS):
            a, b = i * SEGMENTS + s, i * SEGMENTS + (s + 1) % SEGMENTS
            indices.extend((a, b, b + SEGMENTS, a, b + SEGMENTS, a + SEGMENTS))
    return positions, normals, indices


def rounded_cylinder(radius, bottom, top, bevel):
    """The profile of a closed cylinder whose rims are rounded by `bevel`."""
    points = [(0.0, bottom)]
    for k in range(5):
        a = math.pi / 2 * (1 - k / 4)
        points.append((radius - bevel + bevel * math.cos(a), bottom + bevel - bevel * math.sin(a)))
    for k in range(5):
        a = math.pi / 2 * k / 4
        points.append((radius - bevel + bevel * math.cos(a), top - bevel + bevel * math.sin(a)))
    points.append((0.0, top))
    return points


def parts():
    """(node, material, lathe) for every piece; node 0 is the stand, 1 the hammer."""
    head = rounded_cylinder(HEAD_RADIUS, -HEAD_HEIGHT / 2, HEAD_HEIGHT / 2, 0.022)
    band = [(HEAD_RADIUS - 0.001, -0.011), (HEAD_RADIUS + 0.0025, -0.009), (HEAD_RADIUS + 0.0025, 0.009),
            (HEAD_RADIUS - 0.001, 0.011)]
    return [
        (0, "Sky", lathe(rounded_cylinder(0.09, 0.0, 0.026, 0.012), "y", (0, 0, 0))),
        (0, "Wood", lathe(rounded_cylinder(0.014, 0.015, PIVOT_HEIGHT - 0.01, 0.005), "y", (0, 0, 0))),
        (0, "Sky", lathe(rounded_cylinder(0.027, -0.028, 0.028, 0.012), "z", (0, PIVOT_HEIGHT, 0))),
        (1, "Wood", lathe(rounded_cylinder(0.011, 0.015, HANDLE_LENGTH - HEAD_RADIUS + 0.01, 0.004), "x",
                          (0, 0, 0))),
        (1, "Rubber", lathe(head, "y", (HANDLE_LENGTH, 0, 0))),
        (1, "Band", lathe(band, "y", (HANDLE_LENGTH, 0, 0))),
    ]


def write(path):
    out = glb.Buffer()
    names = list(MATERIALS)
    meshes = [{"name": "Stand", "primitives": []}, {"name": "Hammer", "primitives": []}]
    for node, material, (positions, normals, indices) in parts():
        meshes[node]["primitives"].append({
            "attributes": {"POSITION": out.accessor(positions, "VEC3", glb.FLOAT, "3f", glb.ARRAY_BUFFER, bounds=True),
                           "NORMAL": out.accessor(normals, "VEC3", glb.FLOAT, "3f", glb.ARRAY_BUFFER)},
            "indices": out.accessor(indices, "SCALAR", glb.USHORT, "H", glb.ELEMENT_ARRAY_BUFFER),
            "material": names.index(material)})
    size = out.write(path, {
        "asset": {"version": "2.0", "generator": "tools/models/make_hammer.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"name": "Stand", "mesh": 0},
                  {"name": "Hammer", "mesh": 1, "translation": [0, PIVOT_HEIGHT, 0]}],
        "meshes": meshes,
        "materials": [{"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": linear(colour) + [1.0], "metallicFactor": 0.0, "roughnessFactor": rough}}
            for name, (colour, rough) in MATERIALS.items()],
    })
    print("wrote", os.path.relpath(path, ROOT), size, "bytes")

if __name__ == "__main__":
    write(OUT)
