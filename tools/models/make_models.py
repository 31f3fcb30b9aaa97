#!/usr/bin/env python3
"""Writes the small skinned glTF models the engine's tests and the render test scene use.

A column (a tube of square or round cross-section) skinned to two bones, "Root" at the bottom and
"Tip" half way up, under an "Armature" node, with two named morph targets: "Bulge" pushes the middle
ring out, "Lean" moves the top ring along +x (glTF's axes). The mesh's default weights are 0 and
0.25. The material has a base colour factor and an embedded base colour texture.

    python3 tools/models/make_models.py

Standard library only; the output is committed, so play and tests need no tool.
"""
import math
import os
import struct
import zlib

import glb

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def png(width, height, pixels):
    """RGBA rows from the top as a PNG file's bytes."""
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def column(segments, rings, radius, height, capped):
    """Rings of vertices from y = 0 to y = height, with radial normals and weights to two bones, and
    when capped a flat top (its own ring of upward normals round a centre vertex)."""
    positions, normals, uvs, joints, weights = [], [], [], [], []
    for r in range(rings):
        y = height * r / (rings - 1)
        t = y / height  # 0 at the root, 1 at the top
        tip = min(max((t - 0.25) / 0.5, 0.0), 1.0)  # the middle half blends from Root to Tip
        for s in range(segments):
            a = 2 * math.pi * (s + 0.5) / segments
            x, z = math.cos(a), math.sin(a)
            positions.append((radius * x, y, radius * z))
            normals.append((x, 0.0, z))
            uvs.append((s / segments, 1 - t))
            joints.append((0, 1, 0, 0))
            weights.append((1 - tip, tip, 0.0, 0.0))
    indices = []
    for r in range(rings - 1):
        for s in range(segments):
            a, b = r * segments + s, r * segments + (s + 1) % segments
            c, d = a + segments, b + segments
            for tri in ((a, b, c), (b, d, c)):
                # Counter-clockwise seen from outside, as glTF wants front faces.
                p = [positions[i] for i in tri]
                e1 = [p[1][k] - p[0][k] for k in range(3)]
                e2 = [p[2][k] - p[0][k] for k in range(3)]
                n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
                out = normals[tri[0]]
                if n[0] * out[0] + n[2] * out[2] < 0:
                    tri = (tri[0], tri[2], tri[1])
                indices.extend(tri)
    top = len(positions)
    if capped:
        for s in range(segments):
            positions.append(positions[top - segments + s])
            normals.append((0.0, 1.0, 0.0))
            uvs.append(uvs[top - segments + s])
            joints.append((0, 1, 0, 0))
            weights.append((0.0, 1.0, 0.0, 0.0))
        positions.append((0.0, height, 0.0))
        normals.append((0.0, 1.0, 0.0))
        uvs.append((0.5, 0.0))
        joints.append((0, 1, 0, 0))
        weights.append((0.0, 1.0, 0.0, 0.0))
        centre = len(positions) - 1
        for s in range(segments):
            a, b = top + s, top + (s + 1) % segments
            indices.extend((centre, b, a) if (positions[a][0] * positions[b][2] - positions[a][2] * positions[b][0]) > 0
                           else (centre, a, b))
    middle = (rings - 1) // 2
    bulge = [(0.5 * radius * normals[i][0], 0.0, 0.5 * radius * normals[i][2]) if i // segments == middle and i < top
             else (0, 0, 0)
             for i in range(len(positions))]
    lean = [(0.5, 0.0, 0.0) if i >= (rings - 1) * segments else (0, 0, 0) for i in range(len(positions))]
    return positions, normals, uvs, joints, weights, indices, bulge, lean


def write_glb(path, segments, rings, radius, height, color, texture, capped):
    positions, normals, uvs, joints, weights, indices, bulge, lean = column(segments, rings, radius, height, capped)
    out = glb.Buffer()
    attributes = {
        "POSITION": out.accessor(positions, "VEC3", glb.FLOAT, "3f", glb.ARRAY_BUFFER, bounds=True),
        "NORMAL": out.accessor(normals, "VEC3", glb.FLOAT, "3f", glb.ARRAY_BUFFER),
        "TEXCOORD_0": out.accessor(uvs, "VEC2", glb.FLOAT, "2f", glb.ARRAY_BUFFER),
        "JOINTS_0": out.accessor(joints, "VEC4", glb.UBYTE, "4B", glb.ARRAY_BUFFER),
        "WEIGHTS_0": out.accessor(weights, "VEC4", glb.FLOAT, "4f", glb.ARRAY_BUFFER),
    }
    index_accessor = out.accessor(indices, "SCALAR", glb.USHORT, "H", glb.ELEMENT_ARRAY_BUFFER)
    targets = [{"POSITION": out.accessor(bulge, "VEC3", glb.FLOAT, "3f", bounds=True)},
               {"POSITION": out.accessor(lean, "VEC3", glb.FLOAT, "3f", bounds=True)}]
    tip_height = height / 2
    ibm = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
           (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -tip_height, 0, 1)]  # column-major: translation last
    bind = out.accessor(ibm, "MAT4", glb.FLOAT, "16f")
    image_view = out.add(png(*texture))

    os.makedirs(os.path.dirname(path), exist_ok=True)
    out.write(path, {
        "asset": {"version": "2.0", "generator": "tools/models/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0, 3]}],
        "nodes": [
            {"name": "Armature", "children": [1]},
            {"name": "Root", "children": [2]},
            {"name": "Tip", "translation": [0, tip_height, 0]},
            {"name": "Body", "mesh": 0, "skin": 0},
        ],
        "meshes": [{"name": "Column", "primitives": [{"attributes": attributes, "indices": index_accessor,
                                                      "material": 0, "targets": targets}],
                    "weights": [0, 0.25], "extras": {"targetNames": ["Bulge", "Lean"]}}],
        "skins": [{"name": "Rig", "joints": [1, 2], "inverseBindMatrices": bind, "skeleton": 1}],
        "materials": [{"name": "Column Paint", "pbrMetallicRoughness": {
            "baseColorFactor": color, "baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}],
        "images": [{"name": "Stripes", "bufferView": image_view, "mimeType": "image/png"}],
    })
    print("wrote", os.path.relpath(path, ROOT))


def stripes(width, height, a, b):
    pixels = []
    for y in range(height):
        for x in range(width):
            pixels.extend(a if (y // max(height // 8, 1)) % 2 == 0 else b)
    return width, height, pixels


if __name__ == "__main__":
    # The tests' model: square, three rings, a 2 x 2 texture with one red and three white pixels.
    write_glb(os.path.join(ROOT, "tests/platform/render/models/skinned_column.glb"), 4, 3, 0.25, 2.0,
              [1, 1, 1, 1], (2, 2, [255, 0, 0, 255] + [255, 255, 255, 255] * 3), capped=False)
    # The render test scene's: a smooth striped tube.
    write_glb(os.path.join(ROOT, "content/models/column.glb"), 24, 17, 0.22, 1.6,
              [1, 1, 1, 1], stripes(4, 64, (255, 201, 60, 255), (255, 255, 255, 255)), capped=True)
