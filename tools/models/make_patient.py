"""Builds the patient, the clinic room and the fake bones from code and exports them as glTF binaries.

    blender --background --factory-startup --threads 1 --python tools/models/make_patient.py -- --no-previews
    blender --background --factory-startup --python tools/models/make_patient.py -- --no-export

The first writes content/models/{patient,room,bones}.glb, the shop's hats in content/models/hats/ and the
textures in content/models/textures/;
the second builds the same scene and renders the previews in docs/models/. Everything is made here:
primitives, bmesh and painted textures, with fixed random seeds. With one thread a run writes the same
bytes every time (with more, Blender's parallel normals differ in their last bits); the renders want
all the threads they can get.
"""

import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import hats  # noqa: E402  (the folder is on the path only from here on)
import patient  # noqa: E402
import previews  # noqa: E402
import props  # noqa: E402
import textures  # noqa: E402
from materials import material  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MODELS = os.path.join(ROOT, 'content', 'models')
DOCS = os.path.join(ROOT, 'docs', 'models')


def export(path, objects):
    bpy.ops.object.select_all(action='DESELECT')
    for obj in objects:
        obj.select_set(True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format='GLB', use_selection=True, export_apply=False, export_yup=True,
        export_texcoords=True, export_normals=True, export_tangents=True, export_materials='EXPORT',
        export_colors=False, export_cameras=False, export_lights=False, export_extras=False,
        export_animations=False, export_skins=True, export_all_influences=False, export_def_bones=False,
        export_morph=True, export_morph_normal=True, export_morph_tangent=False, export_image_format='AUTO')


def main():
    make_previews = '--no-previews' not in sys.argv
    make_files = '--no-export' not in sys.argv
    bpy.ops.wm.read_factory_settings(use_empty=True)
    tex = textures.write_all(os.path.join(MODELS, 'textures'))

    m = {
        'Body': material('Body', image=tex['Body_A'], roughness=0.8),
        'Eyes': material('Eyes', image=tex['Eyes_Brown'], roughness=0.35),
        'Gown': material('Gown', image=tex['Gown_Sky'], roughness=0.85),
        'Hair': material('Hair', image=tex['Hair_Brown'], roughness=0.85),
        'Frame': material('GlassesFrame', '#1D3557', roughness=0.4),
        'Bone': material('Bone', '#FFF9EE', roughness=0.55),
        'Floor': material('Floor', image=tex['Floor'], roughness=0.7),
        'Wall': material('Wall', props.WALL, roughness=0.95),
        'Wainscot': material('Wainscot', props.WAINSCOT, roughness=0.9),
        'White': material('White', '#FFFFFF', roughness=0.6),
        'Glass': material('WindowGlass', '#D8F1FF', roughness=0.2, emission=0.6),
        'Chart': material('Chart', image=tex['Chart'], roughness=0.9),
        'Coral': material('Coral', '#FF6B6B', roughness=0.6),
        'Sky': material('Sky', '#4EA8DE', roughness=0.6),
        'Steel': material('Steel', '#B8C0CC', roughness=0.35),
        'Soil': material('Soil', '#6B4A2E', roughness=1.0),
        'Leaf': material('Leaf', '#2EC27E', roughness=0.7),
        'LeafDark': material('LeafDark', '#1F9C63', roughness=0.7),
    }

    rig = patient.armature()
    body = patient.body_mesh([m['Body'], m['Eyes'], m['Gown']])
    patient.skin(body, rig)
    extras = patient.variations(m['Hair'], m['Frame'])
    for obj in extras:
        patient.attach_to_head(obj, rig)
    room = props.room(m)
    bones = props.fake_bones(m['Bone'])
    hat_objects = hats.hats(material)
    if make_files:
        os.makedirs(os.path.join(MODELS, 'hats'), exist_ok=True)
        for name, obj in hat_objects.items():
            export(os.path.join(MODELS, 'hats', name + '.glb'), [obj])
        export(os.path.join(MODELS, 'patient.glb'), [rig, body] + extras)
        export(os.path.join(MODELS, 'room.glb'), room)
        export(os.path.join(MODELS, 'bones.glb'), bones)

    if make_previews:
        for obj in hat_objects.values():
            obj.hide_render = True  # modelled round the origin, not placed on the patient
        previews.render_all(DOCS, rig, body, extras, room, bones)


main()
