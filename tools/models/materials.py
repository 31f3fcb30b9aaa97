"""Blender materials for the model scripts: a Principled BSDF in an sRGB colour, optionally with an
image and a glow."""

import bpy

from paint import rgb


def linear(colour):
    """sRGB colour to the linear values Blender's colour sockets take."""
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return tuple(channel(c) for c in rgb(colour)) + (1.0,)


def material(name, colour='#FFFFFF', image=None, roughness=0.75, emission=0.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes['Principled BSDF']
    bsdf.inputs['Base Color'].default_value = linear(colour)
    bsdf.inputs['Roughness'].default_value = roughness
    bsdf.inputs['Specular'].default_value = 0.3
    if image:
        node = mat.node_tree.nodes.new('ShaderNodeTexImage')
        node.image = bpy.data.images.load(image)
        mat.node_tree.links.new(node.outputs['Color'], bsdf.inputs['Base Color'])
    if emission > 0:
        bsdf.inputs['Emission'].default_value = linear(colour)
        bsdf.inputs['Emission Strength'].default_value = emission
    return mat
