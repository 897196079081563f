"""Helpers the model scripts share: geometry in the game's axes, materials, nodes and export.

Every measure is written in the game's own axes and metres: +X right, +Y up, +Z forward, the
origin where the game puts the object's origin. A vehicle's origin rests 0.5 m above the road.
glTF is right-handed (+X is the model's left); the game's loader mirrors X back, so a point
(x, y, z) here lands at (x, y, z) in the game. In Blender's Z-up space that point is (-x, -z, y).
"""
import math
import os

import bmesh
import bpy
from mathutils import Matrix, Vector

# Game axes to Blender axes (a mirror: faces are turned back after it).
TO_BLENDER = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))
GROUND = -0.5  # vehicles' origins stand 0.5 m above the road
UV_TOP = 3.5  # metres above the origin where box-mapped textures start at their top row


def blender_point(p):
    return (TO_BLENDER @ Vector((p[0], p[1], p[2], 1))).to_3d()


def unique(items):
    """The items without repeats, in their first order: a set's order would change the order of
    the faces a bevel makes from run to run, and so the file's bytes."""
    return list(dict.fromkeys(items))


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


class Materials:
    """The materials of one model by name; glTF keeps the names, so the renderer finds lamps."""

    def __init__(self, texture_dir):
        self.texture_dir = texture_dir
        self.by_name = {}
        self.images = {}
        self.tiles = {}  # metres one repeat of a material's texture spans, where not 2

    def get(self, name):
        return self.by_name[name]

    def image(self, file_name):
        if file_name not in self.images:
            img = bpy.data.images.load(os.path.join(self.texture_dir, file_name))
            img.name = file_name
            self.images[file_name] = img
        return self.images[file_name]

    def add(self, name, color, metallic=0.0, roughness=0.6, emissive=None, texture=None,
            tile=2.0):
        """`color` and `emissive` are linear RGB; `texture` multiplies the colour, one repeat of
        it `tile` metres across on box-mapped faces."""
        self.tiles[name] = tile
        m = bpy.data.materials.new(name)
        m.use_backface_culling = True  # closed shapes: glTF's doubleSided stays off
        m.use_nodes = True
        nodes = m.node_tree.nodes
        bsdf = nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (*color, 1)
        bsdf.inputs["Metallic"].default_value = metallic
        bsdf.inputs["Roughness"].default_value = roughness
        if emissive is not None:
            bsdf.inputs["Emission"].default_value = (*emissive, 1)
            bsdf.inputs["Emission Strength"].default_value = 1.0
        if texture is not None:
            tex = nodes.new("ShaderNodeTexImage")
            tex.image = self.image(texture)
            # A multiply node: the exporter writes its constant input as the base colour factor.
            mix = nodes.new("ShaderNodeMix")
            mix.data_type = "RGBA"
            mix.blend_type = "MULTIPLY"
            mix.inputs[0].default_value = 1.0
            mix.inputs[7].default_value = (*color, 1)
            links = m.node_tree.links
            links.new(tex.outputs["Color"], mix.inputs[6])
            links.new(mix.outputs[2], bsdf.inputs["Base Color"])
        self.by_name[name] = m
        return m


class Part:
    """One mesh being built: faces in game axes, each with a material and UVs in metres."""

    def __init__(self, name, materials):
        self.name = name
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")
        self.done = self.bm.faces.layers.int.new("done")
        self.materials = materials
        self.slots = []

    def _mark_done(self):
        """Marks every face so far; the faces a primitive then makes are those left unmarked. (A
        set of the old faces would not do: bmesh reuses a freed face's memory, and so its
        identity, for a new one.)"""
        for f in self.bm.faces:
            f[self.done] = 1

    def _new_faces(self):
        return [f for f in self.bm.faces if not f[self.done]]

    def _slot(self, material):
        if material not in self.slots:
            self.slots.append(material)
        return self.slots.index(material)

    def _finish_faces(self, faces, material, uv_mode, uv_scale, axis_frame=None):
        slot = self._slot(material)
        for f in faces:
            f.material_index = slot
            f.smooth = True
            n = f.normal
            for loop in f.loops:
                p = loop.vert.co
                if uv_mode == "cyl" and axis_frame is not None:
                    origin, axis, a, b = axis_frame
                    d = p - origin
                    along = d.dot(axis)
                    ang = math.atan2(d.dot(b), d.dot(a))
                    loop[self.uv].uv = (ang / (2 * math.pi), along / uv_scale)
                else:
                    # Box mapping in metres: project along the face's main axis.
                    ax = max(range(3), key=lambda i: abs(n[i]))
                    u, v = [(2, 1), (0, 2), (0, 1)][ax]
                    # Heights count down from UV_TOP, so a texture's lower rows (road dirt) sit
                    # low on every model.
                    down = UV_TOP - p[v] if v == 1 else -p[v]
                    loop[self.uv].uv = (p[u] / uv_scale, down / uv_scale)
            if uv_mode == "cyl":
                # A face across the seam would stretch the whole texture over it: unwrap it.
                us = [loop[self.uv].uv[0] for loop in f.loops]
                if max(us) - min(us) > 0.5:
                    for loop in f.loops:
                        if loop[self.uv].uv[0] < 0:
                            loop[self.uv].uv = (loop[self.uv].uv[0] + 1, loop[self.uv].uv[1])

    def box(self, center, size, material, bevel=0.0, segments=2, uv_scale=None, taper=None):
        """A box; `bevel` rounds its edges (metres). `taper` = (dx, dz): the top face is moved
        back by dz and narrowed by dx at the front, for raked windscreens and noses."""
        self._mark_done()
        geom = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = geom["verts"]
        for v in verts:
            top = v.co.y > 0
            front = v.co.z > 0
            x, y, z = v.co.x * size[0], v.co.y * size[1], v.co.z * size[2]
            if taper and top and front:
                z -= taper[1]
                x *= 1 - taper[0]
            v.co = Vector((x + center[0], y + center[1], z + center[2]))
        faces = unique(f for v in verts for f in v.link_faces)
        if bevel > 0:
            edges = unique(e for v in verts for e in v.link_edges)
            bmesh.ops.bevel(self.bm, geom=edges + verts, offset=bevel, segments=segments,
                            affect="EDGES", profile=0.5, clamp_overlap=True)
            # The bevel remakes the box's faces too: take every face that is new.
            faces = self._new_faces()
        self.bm.normal_update()
        if uv_scale is None:
            uv_scale = self.materials.tiles.get(material, 2.0)
        self._finish_faces(faces, material, "box", uv_scale)
        return faces

    def cylinder(self, p0, p1, radius, material, segments=16, radius2=None, cap=True,
                 uv_scale=1.0, bevel=0.0):
        """A cylinder (or a cone with `radius2`) from p0 to p1."""
        p0, p1 = Vector(p0), Vector(p1)
        self._mark_done()
        axis = p1 - p0
        length = axis.length
        geom = bmesh.ops.create_cone(self.bm, cap_ends=cap, cap_tris=False, segments=segments,
                                     radius1=radius, radius2=radius if radius2 is None else radius2,
                                     depth=length)
        verts = geom["verts"]
        rot = Vector((0, 0, 1)).rotation_difference(axis.normalized()).to_matrix().to_4x4()
        m = Matrix.Translation((p0 + p1) / 2) @ rot
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)
        faces = unique(f for v in verts for f in v.link_faces)
        if bevel > 0:
            self.bm.normal_update()
            rim = [e for e in unique(e for v in verts for e in v.link_edges)
                   if len(e.link_faces) == 2 and
                   abs(e.link_faces[0].normal.dot(e.link_faces[1].normal)) < 0.5]
            bmesh.ops.bevel(self.bm, geom=rim, offset=bevel, segments=2, affect="EDGES",
                            profile=0.5, clamp_overlap=True)
            faces = self._new_faces()
        self.bm.normal_update()
        a = axis.normalized().orthogonal().normalized()
        b = axis.normalized().cross(a)
        self._finish_faces(faces, material, "cyl", uv_scale, (p0, axis.normalized(), a, b))
        return faces

    def sphere(self, center, radii, material, segments=16, rings=8):
        """An ellipsoid, its poles along Z; built vertex by vertex (Blender's own sphere welds its
        poles in an order that changes from run to run, and the file's bytes with it)."""
        self._mark_done()
        c = Vector(center)

        def at(ring, seg):
            t = math.pi * ring / rings
            a = 2 * math.pi * seg / segments
            return self.bm.verts.new((c.x + radii[0] * math.sin(t) * math.cos(a),
                                      c.y + radii[1] * math.sin(t) * math.sin(a),
                                      c.z + radii[2] * math.cos(t)))

        top, bottom = at(0, 0), at(rings, 0)
        grid = [[at(r, s) for s in range(segments)] for r in range(1, rings)]
        for s in range(segments):
            n = (s + 1) % segments
            self.bm.faces.new((top, grid[0][s], grid[0][n]))
            for r in range(rings - 2):
                self.bm.faces.new((grid[r][s], grid[r + 1][s], grid[r + 1][n], grid[r][n]))
            self.bm.faces.new((grid[-1][s], bottom, grid[-1][n]))
        faces = self._new_faces()
        self.bm.normal_update()
        for f in faces:  # outward, whichever way the loops above ran
            if f.normal.dot(f.calc_center_median() - c) < 0:
                f.normal_flip()
        self.bm.normal_update()
        self._finish_faces(faces, material, "box", 1.0)
        return faces

    def arch(self, center, radius, width, thickness, material, segments=16, start=0.0,
             end=180.0):
        """A wheel arch: a curved strip round the X axis through `center`, from `start` to `end`
        degrees (0 at the front, 90 on top, 180 at the back), `width` across and `thickness`
        deep, its inside `radius` from the axis."""
        self._mark_done()
        c = Vector(center)
        rings = []
        for i in range(segments + 1):
            a = math.radians(start + (end - start) * i / segments)
            d = Vector((0, math.sin(a), math.cos(a)))
            ring = []
            for x in (-width / 2, width / 2):
                for r in (radius, radius + thickness):
                    ring.append(self.bm.verts.new(c + Vector((x, 0, 0)) + d * r))
            rings.append(ring)  # left inner, left outer, right inner, right outer
        for a, b in zip(rings, rings[1:]):
            self.bm.faces.new((a[1], b[1], b[3], a[3]))  # outside
            self.bm.faces.new((a[0], a[2], b[2], b[0]))  # inside
            self.bm.faces.new((a[0], b[0], b[1], a[1]))  # left edge
            self.bm.faces.new((a[2], a[3], b[3], b[2]))  # right edge
        for ring, flip in ((rings[0], False), (rings[-1], True)):
            self.bm.faces.new((ring[0], ring[1], ring[3], ring[2])[::-1 if flip else 1])
        faces = self._new_faces()
        self.bm.normal_update()
        mid = c + Vector((0, 0, 0))
        for f in faces:
            # Outward from the strip's own middle surface.
            p = f.calc_center_median()
            radial = Vector((0, p.y - mid.y, p.z - mid.z))
            dist = radial.length
            n = f.normal
            if abs(n.x) > 0.9:
                want = 1 if p.x > mid.x else -1
                if n.x * want < 0:
                    f.normal_flip()
            elif dist > 1e-6 and abs(dist - (radius + thickness / 2)) > thickness / 4:
                outward = radial.normalized() * (1 if dist > radius + thickness / 2 else -1)
                if n.dot(outward) < 0:
                    f.normal_flip()
            else:  # an end cap: away from the strip
                tangent_out = radial.normalized().cross(Vector((1, 0, 0)))
                ref = p - (rings[len(rings) // 2][0].co + rings[len(rings) // 2][3].co) / 2
                if n.dot(ref) < 0:
                    f.normal_flip()
        self.bm.normal_update()
        self._finish_faces(faces, material, "box", self.materials.tiles.get(material, 2.0))
        return faces

    def quad(self, corners, material, uv_scale=1.0, uvs=None):
        """A single face, its corners counter-clockwise seen from the side it faces."""
        verts = [self.bm.verts.new(c) for c in corners]
        f = self.bm.faces.new(verts)
        self.bm.normal_update()
        self._finish_faces([f], material, "box", uv_scale)
        if uvs:
            for loop, uv in zip(f.loops, uvs):
                loop[self.uv].uv = uv
        return f

    def panel(self, center, outward, up, width, height, material, uvs=None):
        """A flat rectangle facing `outward`, for glass, grilles, plates and lenses."""
        c, o, u = Vector(center), Vector(outward).normalized(), Vector(up).normalized()
        r = u.cross(o)  # in the game's left-handed axes this is the rectangle's right
        hw, hh = width / 2, height / 2
        corners = [c - r * hw - u * hh, c + r * hw - u * hh, c + r * hw + u * hh, c - r * hw + u * hh]
        f = self.quad(corners, material, uvs=uvs or [(0, 0), (1, 0), (1, 1), (0, 1)])
        if f.normal.dot(o) < 0:
            f.normal_flip()
        return f

    def build(self, parent=None, location=(0, 0, 0), local=False):
        """The Blender object: the mesh moved into Blender's axes, its faces turned back after the
        mirror, its origin at `location` (game axes) under `parent`. The faces were built round
        that origin when `local`, else in the model's space."""
        loc = Vector(location)
        if not local:
            bmesh.ops.translate(self.bm, vec=-loc, verts=self.bm.verts)
        bmesh.ops.transform(self.bm, matrix=TO_BLENDER, verts=self.bm.verts)
        bmesh.ops.reverse_faces(self.bm, faces=self.bm.faces, flip_multires=False)
        mesh = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(35)
        for m in self.slots:
            mesh.materials.append(self.materials.get(m))
        obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        obj.location = blender_point(loc)
        if parent is not None:
            obj.parent = parent
        return obj


def empty(name, parent=None, location=(0, 0, 0)):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = blender_point(location)
    if parent is not None:
        obj.parent = parent
    return obj


def export(path):
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_apply=True, export_yup=True,
        export_texcoords=True, export_normals=True, export_materials="EXPORT",
        export_colors=False, export_cameras=False, export_lights=False, export_extras=False,
        export_animations=False, export_skins=False, export_morph=False,
        export_image_format="AUTO")
