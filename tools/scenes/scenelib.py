"""Small builders of scene-file JSON shared by the scene generators (format: docs/scene-format.md)."""
import json
import re

# An array of more than this many plain numbers (heightfields, meshes) goes on one line.
_LONG = 16
_NUMBERS = re.compile(r"\[(?:\s*-?[0-9][0-9.eE+-]*,){%d,}\s*-?[0-9][0-9.eE+-]*\s*\]" % _LONG)


# A list of more than _LONG short lists of numbers (a mesh's vertices) goes on one line too.
_POINTS = re.compile(r"\[(?:\s*\[[0-9eE.,\s+-]*\],){%d,}\s*\[[0-9eE.,\s+-]*\]\s*\]" % _LONG)


def _one_line(text):
    return ", ".join(text.split()).replace(",,", ",").replace("[, ", "[").replace(", ]", "]")


def dumps(scene):
    """The scene as the committed files hold it: one key or element a line, long lists of
    numbers (and of points) on one line each."""
    text = json.dumps(scene, indent=1)
    text = _NUMBERS.sub(lambda m: "[" + _one_line(m.group(0)[1:-1]) + "]", text)
    return _POINTS.sub(lambda m: _one_line(m.group(0)), text) + "\n"


def obj(name, components=None, children=None, tag=None, active=None, position=None,
        rotation=None, scale=None, comment=None, precision=None):
    """One scene object; keys that are not given stay out of the file (the loader's defaults).

    `precision` rounds position and rotation to that many decimals (for computed layouts)."""
    o = {"name": name}
    if comment is not None:
        o["comment"] = comment
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = _rounded(position, precision)
    if rotation is not None:
        o["rotation"] = _rounded(rotation, precision)
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def instance(prefab, name, components=None, children=None, tag=None, active=None, position=None,
             rotation=None, overrides=None, precision=None):
    """An instance of assets/prefabs/`prefab`.json: its own name, place and flags, `overrides`
    ({"Path#Class": {field: value}}) and the components and children it adds after the prefab's.
    Keys that are not given stay out of the file (the prefab's own)."""
    o = {"prefab": prefab, "name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = _rounded(position, precision)
    if rotation is not None:
        o["rotation"] = _rounded(rotation, precision)
    if overrides:
        o["overrides"] = overrides
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def _rounded(values, precision):
    if precision is None:
        return values
    return [round(float(v), precision) for v in values]


def trigger_volume(size):
    """A box trigger volume of `size` metres."""
    return {"type": "BoxCollider", "isTrigger": True, "size": size}


def switch(path, active):
    """A control action that switches an object on or off."""
    return {"target": path, "setActive": active}


def button(name, on_click=None, on_press=None, on_release=None, label=None, active=None,
           position=None, make_obj=obj):
    """A control with its click, press and release actions and an optional caption."""
    b = {"type": "Button"}
    if on_click:
        b["onClick"] = on_click
    if on_press:
        b["onPress"] = on_press
    if on_release:
        b["onRelease"] = on_release
    comps = [b]
    if label:
        comps.append({"type": "Text", "text": label})
    return make_obj(name, comps, active=active, position=position)
