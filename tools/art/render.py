"""Renders the built models to PNG for looking at: each .glb seen from the front three-quarter
and from behind, lit as a showroom at night, with its lamps lit.

Run by tools/art/render.sh inside `blender -b --factory-startup --python`; arguments after
`--`: the models folder, the output folder, and optionally a comma-separated list of names.
Cycles on the CPU, so it needs no display or GPU. The pictures are for people, not committed.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still names numpy's old `np.bool` alias, which Debian's numpy 1.24
# has dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
models = argv[0] if argv else "assets/models"
out = argv[1] if len(argv) > 1 else "build/art-previews"
only = set(argv[2].split(",")) if len(argv) > 2 else None
os.makedirs(out, exist_ok=True)


def setup():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 24
    scene.cycles.use_denoising = False
    scene.render.resolution_x = 800
    scene.render.resolution_y = 500
    scene.render.film_transparent = False
    scene.view_settings.view_transform = "Filmic"
    world = bpy.data.worlds.new("night")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.015, 0.02, 0.035, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 1.0
    scene.world = world
    # A floor, a key light, a rim light.
    bpy.ops.mesh.primitive_plane_add(size=60, location=(0, 0, 0))
    floor = bpy.context.object
    mat = bpy.data.materials.new("floor")
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.05, 0.05, 0.06, 1)
    mat.node_tree.nodes["Principled BSDF"].inputs["Roughness"].default_value = 0.4
    floor.data.materials.append(mat)
    for loc, energy, size in (((-6, -8, 9), 2500, 6), ((8, 6, 6), 1200, 4), ((0, 10, 3), 600, 3)):
        bpy.ops.object.light_add(type="AREA", location=loc)
        light = bpy.context.object
        light.data.energy = energy
        light.data.size = size
        direction = Vector((0, 0, 1.5)) - light.location
        light.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    return scene


def look(scene, position, target):
    cam_data = bpy.data.cameras.new("cam")
    cam_data.lens = 35
    cam = bpy.data.objects.new("cam", cam_data)
    scene.collection.objects.link(cam)
    cam.location = position
    cam.rotation_euler = (Vector(target) - Vector(position)).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam


for file_name in sorted(os.listdir(models)):
    if not file_name.endswith(".glb"):
        continue
    name = file_name[:-4]
    if only and name not in only:
        continue
    scene = setup()
    bpy.ops.import_scene.gltf(filepath=os.path.join(models, file_name))
    # The importer keeps glTF's axes: the model faces Blender's -Y. Stand it on the floor.
    roots = [o for o in scene.objects if o.parent is None and o.type in ("EMPTY", "MESH")
             and o.name not in ("Plane",)]
    for o in roots:
        o.location.z += 0.5
    length = 14 if name.startswith("trailer") or name == "bus" else 8
    mid = -4.0 if name.startswith("trailer") else 0.0
    # glTF's +Z (the front) is Blender's -Y after import; its +X (the left) stays +X.
    for view, pos in (("front", (-0.75 * length, mid - length, 3.2)),
                      ("rear", (0.7 * length, mid + 0.9 * length, 3.0))):
        look(scene, pos, (0, mid, 1.6))
        scene.render.filepath = os.path.join(out, "%s_%s.png" % (name, view))
        bpy.ops.render.render(write_still=True)
        print("rendered", scene.render.filepath)
