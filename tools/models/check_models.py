#!/usr/bin/env python3
"""Lists what the exported models hold and checks what the game relies on. Standard library only.

    python3 tools/models/check_models.py [content/models]

Reads the JSON chunk of each .glb and prints its nodes, skins with their joints, meshes with vertex
counts and morph target names, materials and images. Exits 1, naming the fault, when the patient lacks a
joint, a shape key or a variation, or a fake bone has too few or too many pieces.
"""

import json
import os
import struct
import sys

JOINTS = (['Hips', 'Spine1', 'Spine2', 'Spine3', 'Spine4', 'Neck', 'Head']
          + [part + '_' + side for side in 'LR' for part in ('Shoulder', 'UpperArm', 'LowerArm', 'Hand',
                                                             'UpperLeg', 'LowerLeg', 'Foot')])
SHAPES = ['Fear', 'Relief', 'Pain', 'BlinkLeft', 'BlinkRight']
VARIATIONS = ['Hair_Short', 'Hair_Bun', 'Hair_Curly', 'Glasses', 'Beard']
FAKE_BONES = ['FakeBone_Neck', 'FakeBone_Spine', 'FakeBone_Arm']
ROOM = ['Floor', 'Walls', 'WindowFrame', 'WindowGlass', 'Plant', 'Chart', 'Stool', 'TreatmentTable', 'ArmRest']


def read_glb(path):
    with open(path, 'rb') as f:
        data = f.read()
    magic, version, length = struct.unpack_from('<4sII', data, 0)
    if magic != b'glTF' or version != 2 or length != len(data):
        raise ValueError('%s: not a glTF 2.0 binary' % path)
    chunk_length, chunk_type = struct.unpack_from('<II', data, 12)
    if chunk_type != 0x4E4F534A:
        raise ValueError('%s: the first chunk is not JSON' % path)
    return json.loads(data[20:20 + chunk_length]), len(data)


def describe(name, doc, size):
    print('## %s (%d KiB)' % (name, round(size / 1024)))
    nodes = doc.get('nodes', [])
    parent = {c: i for i, n in enumerate(nodes) for c in n.get('children', [])}

    def path(i):
        return path(parent[i]) + '/' + nodes[i].get('name', '?') if i in parent else nodes[i].get('name', '?')

    joints = {j for skin in doc.get('skins', []) for j in skin['joints']}
    print('nodes (%d):' % len(nodes))
    for i, node in enumerate(nodes):
        if i in joints:
            continue
        what = []
        if 'mesh' in node:
            what.append('mesh ' + doc['meshes'][node['mesh']].get('name', '?'))
        if 'skin' in node:
            what.append('skin %d' % node['skin'])
        print('  %s%s' % (path(i), ' (' + ', '.join(what) + ')' if what else ''))
    for k, skin in enumerate(doc.get('skins', [])):
        names = [nodes[j].get('name', '?') for j in skin['joints']]
        print('skin %d joints (%d): %s' % (k, len(names), ', '.join(names)))
    for mesh in doc.get('meshes', []):
        prims = mesh['primitives']
        count = sum(doc['accessors'][p['attributes']['POSITION']]['count'] for p in prims)
        targets = mesh.get('extras', {}).get('targetNames', [])
        if len(prims) > 1 or targets:
            attrs = sorted(prims[0]['attributes'])
            print('mesh %s: %d primitives, %d vertices, attributes %s%s' % (
                mesh.get('name'), len(prims), count, ', '.join(attrs),
                ', morph targets ' + ', '.join('%d %s' % t for t in enumerate(targets)) if targets else ''))
    print('materials: ' + ', '.join(
        m.get('name', '?') + (' (texture)' if 'baseColorTexture' in m.get('pbrMetallicRoughness', {}) else '')
        for m in doc.get('materials', [])))
    for image in doc.get('images', []):
        view = doc['bufferViews'][image['bufferView']]
        print('image %s: %s, %d KiB, embedded' % (image.get('name'), image.get('mimeType'),
                                                   round(view['byteLength'] / 1024)))
    return {n.get('name'): i for i, n in enumerate(nodes)}, nodes, parent


def check(folder):
    faults = []
    found = {}
    for name in ('patient.glb', 'room.glb', 'bones.glb'):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            faults.append('%s is missing' % path)
            continue
        doc, size = read_glb(path)
        found[name] = (doc, size) + describe(name, doc, size)
        print()
    if 'patient.glb' in found:
        doc, size, by_name, nodes, parent = found['patient.glb']
        joint_names = {nodes[j].get('name') for s in doc.get('skins', []) for j in s['joints']}
        faults += ['patient: no joint %s' % j for j in JOINTS if j not in joint_names]
        body = [m for m in doc.get('meshes', []) if m.get('name') == 'Body']
        names = body[0].get('extras', {}).get('targetNames', []) if body else []
        if names != SHAPES:
            faults.append('patient: Body morph targets are %s, expected %s' % (names, SHAPES))
        for v in VARIATIONS:
            if v not in by_name or nodes[parent.get(by_name[v], by_name[v])].get('name') != 'Head':
                faults.append('patient: %s is not a child of the Head joint' % v)
        if size > 2 * 1024 * 1024:
            faults.append('patient.glb is %d bytes, over 2 MiB' % size)
    if 'room.glb' in found:
        faults += ['room: no node %s' % n for n in ROOM if n not in found['room.glb'][2]]
    if 'bones.glb' in found:
        by_name = found['bones.glb'][2]
        for bone in FAKE_BONES:
            pieces = [n for n in by_name if n.startswith(bone + '_Piece_')]
            if bone + '_Whole' not in by_name or not 6 <= len(pieces) <= 10:
                faults.append('bones: %s needs a _Whole mesh and 6 to 10 pieces, has %d' % (bone, len(pieces)))
    return faults


if __name__ == '__main__':
    faults = check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..',
                                                                        'content', 'models'))
    for fault in faults:
        print('FAULT: ' + fault)
    sys.exit(1 if faults else 0)
