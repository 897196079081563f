"""The five trucks of the garage and the two trailers, built in Blender and written as .glb.

Run by tools/art/build.sh inside `blender -b --factory-startup --python`. Measures are game
axes and metres (blendkit.py). Node and material names are what the game's renderer looks up:
see docs/art.md.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import blendkit as K  # noqa: E402

G = K.GROUND

# The trucks' running gear, as the game's truck table drives them (src/platform/kits/
# TruckModel.cpp; a test checks the wheel nodes against it): wheelbase, track, wheel radius and
# front axle z, metres.
CHASSIS = [
    (4.0, 2.0, 0.50, 2.4),
    (4.0, 2.0, 0.50, 2.4),
    (4.2, 2.1, 0.52, 2.5),
    (4.2, 2.1, 0.52, 2.5),
    (4.4, 2.2, 0.54, 2.6),
]

# What sets each truck apart. Colours are linear RGB.
STYLES = [
    # 0 City Hauler: red flat-front day cab, roof fairing, round lamps.
    dict(paint=(0.42, 0.03, 0.025), stripe=(0.55, 0.55, 0.56), bonnet=False, high_roof=False,
         fairing=True, stacks=False, roof_lamps=False, round_lamps=True, bull_bar=False,
         visor=False, rim=(0.5, 0.5, 0.52)),
    # 1 Night Runner: blue long-nose with twin chrome stacks.
    dict(paint=(0.02, 0.08, 0.36), stripe=(0.6, 0.6, 0.62), bonnet=True, high_roof=False,
         fairing=False, stacks=True, roof_lamps=False, round_lamps=True, bull_bar=False,
         visor=False, rim=(0.75, 0.75, 0.78)),
    # 2 Long Liner: white high-roof sleeper with a roof marker bar.
    dict(paint=(0.62, 0.62, 0.64), stripe=(0.03, 0.03, 0.04), bonnet=False, high_roof=True,
         fairing=False, stacks=False, roof_lamps=True, round_lamps=False, bull_bar=False,
         visor=False, rim=(0.55, 0.55, 0.57)),
    # 3 Heavy Mover: orange flat-front with a sun visor and a bull bar.
    dict(paint=(0.6, 0.18, 0.005), stripe=(0.04, 0.04, 0.04), bonnet=False, high_roof=False,
         fairing=True, stacks=False, roof_lamps=False, round_lamps=False, bull_bar=True,
         visor=True, rim=(0.08, 0.08, 0.08)),
    # 4 Road King: green long-nose high-roof with stacks, roof markers and visor.
    dict(paint=(0.02, 0.2, 0.06), stripe=(0.7, 0.5, 0.08), bonnet=True, high_roof=True,
         fairing=False, stacks=True, roof_lamps=True, round_lamps=True, bull_bar=False,
         visor=True, rim=(0.8, 0.8, 0.82)),
]

# Lamp colours when lit (linear); the renderer scales them by the vehicle's state.
HEAD = (1.0, 0.95, 0.8)
TAIL = (0.8, 0.02, 0.01)
BRAKE = (1.0, 0.04, 0.02)
AMBER = (1.0, 0.45, 0.02)
REVERSE = (0.9, 0.9, 0.9)


def common_materials(mats, paint, stripe, rim):
    mats.add("paint", paint, metallic=0.3, roughness=0.35, texture="grime.png", tile=4.0)
    mats.add("stripe", stripe, metallic=0.2, roughness=0.4)
    mats.add("chrome", (0.8, 0.8, 0.82), metallic=1.0, roughness=0.15)
    mats.add("trim", (0.03, 0.03, 0.035), roughness=0.7)
    mats.add("chassis", (0.04, 0.04, 0.045), metallic=0.5, roughness=0.6)
    mats.add("glass", (0.02, 0.03, 0.04), metallic=0.0, roughness=0.05,
             emissive=(0.02, 0.02, 0.014))  # the dashboard's glow through it
    mats.add("grille", (0.7, 0.7, 0.72), metallic=0.9, roughness=0.3, texture="grille.png")
    mats.add("tyre", (0.035, 0.035, 0.035), roughness=0.9, texture="tyre.png")
    mats.add("rim", rim, metallic=0.8, roughness=0.3)
    mats.add("step", (0.5, 0.5, 0.52), metallic=0.9, roughness=0.4, texture="tread_plate.png")
    mats.add("reflector", (0.5, 0.1, 0.02), roughness=0.3)
    mats.add("lamp_head", (0.9, 0.9, 0.9), roughness=0.1, emissive=HEAD, texture="lens.png")
    mats.add("lamp_tail", (0.35, 0.02, 0.02), roughness=0.1, emissive=TAIL, texture="lens.png")
    mats.add("lamp_brake", (0.4, 0.02, 0.02), roughness=0.1, emissive=BRAKE, texture="lens.png")
    mats.add("lamp_indicator_left", (0.45, 0.2, 0.02), roughness=0.1, emissive=AMBER,
             texture="lens.png")
    mats.add("lamp_indicator_right", (0.45, 0.2, 0.02), roughness=0.1, emissive=AMBER,
             texture="lens.png")
    mats.add("lamp_marker", (0.45, 0.2, 0.02), roughness=0.1, emissive=AMBER)
    mats.add("lamp_reverse", (0.8, 0.8, 0.8), roughness=0.1, emissive=REVERSE)


def lamp(mats, parent, name, material, center, outward, size, round_lamp=False):
    """A lamp of its own node, its lens `material` facing `outward`, its housing behind it."""
    p = K.Part(name, mats)
    c = center
    o = outward
    depth = 0.06
    if round_lamp:
        p.cylinder((c[0] - o[0] * depth, c[1] - o[1] * depth, c[2] - o[2] * depth),
                   (c[0], c[1], c[2]), size[0] / 2 + 0.02, "chrome", segments=16)
        p.cylinder((c[0], c[1], c[2]), (c[0] + o[0] * 0.015, c[1] + o[1] * 0.015,
                                        c[2] + o[2] * 0.015), size[0] / 2, material, segments=16)
    else:
        ax = [abs(v) for v in o]
        k = ax.index(max(ax))
        body = [size[0], size[1], size[0]]
        body[k] = depth
        p.box((c[0] - o[0] * depth / 2, c[1] - o[1] * depth / 2, c[2] - o[2] * depth / 2),
              (body[0] + 0.03, body[1] + 0.03, body[2] + 0.03), "trim")
        lens = list(body)
        lens[k] = 0.02
        p.box((c[0] + o[0] * 0.01, c[1] + o[1] * 0.01, c[2] + o[2] * 0.01), lens, material,
              bevel=0.008, uv_scale=0.1)
    return p.build(parent, location=(0, 0, 0))


def wheel(mats, parent, name, center, radius, width, dual, outward_x):
    """A wheel node at the wheel's centre: tyres, rim, hub and nuts; it rolls about its X axis
    and (front wheels) steers about its Y axis."""
    p = K.Part(name, mats)
    tyres = [(-width / 2 - 0.02 - width / 2, -0.02), (0.02, width + 0.02)] if dual else [
        (-width / 2, width / 2)]
    if dual:
        tyres = [(-width - 0.02, -0.02), (0.02, width + 0.02)]
    for x0, x1 in tyres:
        p.cylinder((x0, 0, 0), (x1, 0, 0), radius, "tyre", segments=24, bevel=0.05,
                   uv_scale=width)
    out = outward_x * (tyres[-1][1] if outward_x > 0 else -tyres[0][0])
    inset = 0.03
    rim_x = out - outward_x * inset
    p.cylinder((rim_x - outward_x * 0.02, 0, 0), (rim_x, 0, 0), radius * 0.62, "rim",
               segments=24)
    p.cylinder((rim_x, 0, 0), (rim_x + outward_x * 0.06, 0, 0), radius * 0.22, "chrome",
               segments=12, radius2=radius * 0.16)
    for k in range(8):
        a = 2 * math.pi * k / 8
        y, z = math.cos(a) * radius * 0.32, math.sin(a) * radius * 0.32
        p.cylinder((rim_x, y, z), (rim_x + outward_x * 0.035, y, z), 0.022, "chrome",
                   segments=6)
    return p.build(parent, location=center, local=True)


def fuel_tank(p, x, z0, z1, y):
    p.cylinder((x, y, z0), (x, y, z1), 0.32, "chrome", segments=20, bevel=0.04, uv_scale=1.0)
    for z in (z0 + 0.12, z1 - 0.12):
        p.cylinder((x, y, z - 0.03), (x, y, z + 0.03), 0.335, "trim", segments=20)


def truck(index, mats_dir):
    wheelbase, track, radius, front_z = CHASSIS[index]
    s = STYLES[index]
    rear_z = front_z - wheelbase
    K.reset_scene()
    mats = K.Materials(mats_dir)
    common_materials(mats, s["paint"], s["stripe"], s["rim"])
    root = K.empty("truck_%d" % index)
    body_node = K.empty("body", root)
    b = K.Part("cab", mats)
    half = track / 2

    # Chassis: two rails, cross members, rear light bar and mudguards; the fifth wheel over the
    # rear axle, where the trailer's kingpin couples (1.0 m above the origin, 1.6 m behind).
    for x in (-0.45, 0.45):
        b.box((x, G + 0.62, -0.2), (0.12, 0.28, 6.4), "chassis")
    for z in (2.6, 1.0, -0.6, -2.2):
        b.box((0, G + 0.62, z), (0.9, 0.16, 0.1), "chassis")
    b.box((0, G + 0.95, -1.6), (1.0, 0.14, 1.1), "chassis", bevel=0.03)
    b.cylinder((0, G + 1.35, -1.2), (0, G + 1.4, -1.2), 0.62, "chassis", segments=24)
    b.box((0, G + 1.41, -1.75), (0.3, 0.04, 0.6), "trim")  # the coupling's slot
    tail_z = -3.35
    b.box((0, G + 0.62, tail_z + 0.05), (2.3, 0.16, 0.1), "chassis")
    for x in (-half, half):
        b.arch((x, G + radius, rear_z), radius + 0.1, 0.7, 0.03, "trim", segments=16, start=20,
               end=160)
        b.box((x, G + 0.55, rear_z - radius - 0.25), (0.6, 0.7, 0.02), "trim")  # mud flaps
    fuel_tank(b, -1.0, -0.75, 0.85 if not s["bonnet"] else 0.6, G + 0.85)
    # Battery box and air tank on the right.
    b.box((1.02, G + 0.9, 0.1), (0.45, 0.55, 0.8), "chassis", bevel=0.03)
    b.cylinder((0.95, G + 0.55, -0.5), (0.95, G + 0.55, -1.0), 0.14, "chassis", segments=12)

    # The cab.
    cab_w = 2.45
    if s["bonnet"]:
        cab_back, cab_front = -0.35, 1.65
        bonnet_front = front_z + 1.45
        # A long bonnet: raked at the top front, fenders over the front wheels.
        b.box((0, G + 1.75, (cab_front + bonnet_front) / 2), (1.6, 1.1, bonnet_front - cab_front),
              "paint", bevel=0.14, segments=3, taper=(0.05, 0.25))
        for x in (-1, 1):
            # Painted fenders round the front wheels, running back into the cab's steps.
            b.arch((x * half, G + radius, front_z), radius + 0.1, 0.5, 0.05, "paint",
                   segments=20, start=-10, end=185)
            b.box((x * half, G + radius + 0.05, front_z - radius - 0.45), (0.5, 0.05, 0.55),
                  "paint", bevel=0.02)
            # steps below the doors
            b.box((x * 1.2, G + 0.75, cab_front - 0.55), (0.3, 0.05, 0.55), "step")
        grille_z = bonnet_front + 0.01
        b.box((0, G + 1.65, grille_z - 0.02), (1.25, 0.95, 0.08), "chrome", bevel=0.03)
        b.panel((0, G + 1.65, grille_z + 0.03), (0, 0, 1), (0, 1, 0), 1.08, 0.8, "grille")
        b.box((0, G + 2.28, bonnet_front - 0.3), (0.9, 0.04, 0.5), "chrome")  # bonnet badge bar
        cab_floor = G + 1.15
    else:
        cab_back, cab_front = 0.35, front_z + 1.45
        cab_floor = G + 0.85
    cab_top = G + 3.35
    cab_len = cab_front - cab_back
    cab_mid = (cab_front + cab_back) / 2
    b.box((0, (cab_floor + cab_top) / 2, cab_mid), (cab_w, cab_top - cab_floor, cab_len), "paint",
          bevel=0.16, segments=3, taper=(0.0, 0.22))
    if s["high_roof"]:
        b.box((0, cab_top + 0.45, cab_mid - 0.1), (cab_w - 0.05, 0.95, cab_len - 0.25), "paint",
              bevel=0.25, segments=3, taper=(0.06, 0.35))
    elif s["fairing"]:
        b.box((0, cab_top + 0.3, cab_mid - 0.2), (cab_w - 0.2, 0.6, cab_len - 0.6), "paint",
              bevel=0.25, segments=3, taper=(0.1, 0.9))
    if s["bonnet"]:
        # A sleeper box behind the day cab.
        b.box((0, G + 2.15, cab_back - 0.05), (cab_w - 0.1, 2.0, 0.3), "paint", bevel=0.08)
    roof = cab_top + (0.95 if s["high_roof"] else (0.6 if s["fairing"] else 0))
    # Windscreen, raked like the cab's front, and side windows with the doors' lines.
    ws_y0, ws_y1 = cab_top - 1.05, cab_top - 0.18
    ws_z = cab_front + 0.002 - 0.22 * ((ws_y0 + ws_y1) / 2 - cab_floor) / (cab_top - cab_floor)
    rake = math.atan2(0.22, cab_top - cab_floor)
    up = (0, math.cos(rake), -math.sin(rake))
    out = (0, math.sin(rake), math.cos(rake))
    b.panel((0, (ws_y0 + ws_y1) / 2, ws_z + 0.01), out, up, cab_w - 0.35, ws_y1 - ws_y0, "glass")
    b.box((0, (ws_y0 + ws_y1) / 2, ws_z - 0.005), (0.06, ws_y1 - ws_y0, 0.02), "trim")
    for x in (-1, 1):
        xs = x * (cab_w / 2 + 0.003)
        b.panel((xs, ws_y0 + 0.42, cab_front - 0.75), (x, 0, 0), (0, 1, 0), 0.95, 0.75, "glass")
        b.box((xs, cab_floor + 0.75, cab_front - 0.75), (0.01, 0.22, 1.2), "stripe")  # door band
        b.box((xs, cab_floor + 1.2, cab_front - 1.32), (0.01, 1.55, 0.015), "trim")  # door seam
        b.box((xs + x * 0.02, cab_floor + 1.15, cab_front - 1.15), (0.03, 0.04, 0.18), "chrome")
        # Grab handles by the door.
        b.cylinder((xs + x * 0.04, cab_floor + 0.6, cab_front - 0.12),
                   (xs + x * 0.04, cab_floor + 1.5, cab_front - 0.12), 0.02, "chrome", 8)
    if not s["bonnet"]:
        # Grille under the windscreen, the badge bar, steps into the cab.
        gz = cab_front + 0.005 - 0.22 * 0.3
        b.panel((0, cab_floor + 0.85, gz), (0, 0, 1), (0, 1, 0), 1.7, 0.75, "grille")
        b.box((0, cab_floor + 1.3, gz), (1.75, 0.08, 0.04), "chrome")
        for x in (-1, 1):
            b.box((x * 1.0, G + 0.72, cab_front - 0.5), (0.35, 0.05, 0.4), "step")
            b.box((x * 1.0, G + 0.45, cab_front - 0.5), (0.35, 0.05, 0.4), "step")
        # Wheel arches: black liners round the front wheels, under the cab's edge.
        for x in (-1, 1):
            b.arch((x * (half + 0.02), G + radius, front_z), radius + 0.08, 0.42, 0.04, "trim",
                   segments=20, start=-15, end=195)
    # Bumper.
    bz = (bonnet_front if s["bonnet"] else cab_front) + 0.12
    b.box((0, G + 0.95, bz - 0.1), (cab_w + 0.05, 0.42, 0.32), "trim" if index != 4 else "chrome",
          bevel=0.08, segments=3)
    b.box((0, G + 0.78, bz + 0.02), (1.2, 0.08, 0.08), "chassis")  # tow slot
    # Sun visor and roof marker bar.
    if s["visor"]:
        # Over the raked windscreen's top edge (0.22 m behind the cab's front), reaching a hand
        # past it, its sides dropping to the cab's corners.
        b.box((0, cab_top - 0.04, cab_front - 0.22), (cab_w - 0.12, 0.05, 0.5), "paint",
              bevel=0.02)
        for x in (-1, 1):
            b.box((x * (cab_w / 2 - 0.09), cab_top - 0.1, cab_front - 0.22), (0.04, 0.14, 0.5),
                  "paint", bevel=0.015)
    # Mirrors on arms from the cab's front corners.
    for x in (-1, 1):
        mx = x * (cab_w / 2 + 0.35)
        b.cylinder((x * cab_w / 2, ws_y1 - 0.1, cab_front - 0.35), (mx, ws_y1 - 0.1, cab_front - 0.35),
                   0.02, "chrome", 8)
        b.cylinder((x * cab_w / 2, ws_y0 + 0.05, cab_front - 0.3), (mx, ws_y0 + 0.1, cab_front - 0.35),
                   0.02, "chrome", 8)
        b.box((mx, ws_y0 + 0.38, cab_front - 0.38), (0.12, 0.75, 0.25), "trim", bevel=0.03)
        b.panel((mx, ws_y0 + 0.38, cab_front - 0.51), (0, 0, -1), (0, 1, 0), 0.08, 0.65, "glass")
    # Exhaust: twin chrome stacks at the cab's back corners, or one pipe behind the cab.
    if s["stacks"]:
        for x in (-1, 1):
            sx, sz = x * (cab_w / 2 - 0.12), cab_back - 0.35
            b.cylinder((sx, G + 0.9, sz), (sx, roof + 0.6, sz), 0.1, "chrome", segments=12)
            b.cylinder((sx, G + 1.6, sz), (sx, G + 2.7, sz), 0.125, "chrome", segments=12)
            b.cylinder((sx, roof + 0.6, sz), (sx, roof + 0.72, sz - 0.05), 0.1, "chrome", 12)
    else:
        sx, sz = cab_w / 2 - 0.25, cab_back - 0.25
        b.cylinder((sx, G + 0.9, sz), (sx, roof + 0.35, sz), 0.09, "chassis", segments=12)
        b.cylinder((sx, G + 1.5, sz), (sx, G + 2.4, sz), 0.12, "chrome", segments=12)
    # Air intake behind the cab on the left.
    b.cylinder((-(cab_w / 2 - 0.25), G + 1.2, cab_back - 0.22), (-(cab_w / 2 - 0.25), roof - 0.2,
               cab_back - 0.22), 0.13, "chassis", segments=12)
    # Bull bar.
    if s["bull_bar"]:
        for x in (-0.75, 0.75):
            b.cylinder((x, G + 0.75, bz + 0.12), (x, G + 1.65, bz + 0.12), 0.04, "chrome", 10)
        b.cylinder((-0.95, G + 1.65, bz + 0.08), (0.95, G + 1.65, bz + 0.08), 0.04, "chrome", 10)
        b.cylinder((-0.95, G + 1.2, bz + 0.14), (0.95, G + 1.2, bz + 0.14), 0.035, "chrome", 10)
    # Air horns on the roof of the high-roof trucks.
    if s["high_roof"]:
        for x in (-0.35, 0.35):
            b.cylinder((x, roof + 0.06, cab_front - 0.9), (x, roof + 0.06, cab_front - 0.3), 0.045,
                       "chrome", 10, radius2=0.08)
    # Rear reflectors on the light bar.
    for x in (-0.55, 0.55):
        b.box((x, G + 0.62, tail_z - 0.005), (0.25, 0.08, 0.01), "reflector")
    b.build(body_node)

    # Lamps, each a node of its own under the body.
    lamp_z = bz + 0.06
    hx = cab_w / 2 - 0.38
    hy = G + 1.12
    for side, x in (("L", -1), ("R", 1)):
        if s["round_lamps"]:
            lamp(mats, body_node, "lamp_head_" + side, "lamp_head", (x * hx, hy + 0.02, lamp_z),
                 (0, 0, 1), (0.24, 0.24), round_lamp=True)
        else:
            lamp(mats, body_node, "lamp_head_" + side, "lamp_head", (x * hx, hy, lamp_z),
                 (0, 0, 1), (0.42, 0.16))
        lamp(mats, body_node, "lamp_indicator_F" + side,
             "lamp_indicator_left" if side == "L" else "lamp_indicator_right",
             (x * (cab_w / 2 - 0.1), hy, lamp_z - 0.02), (0, 0, 1), (0.14, 0.12))
        tx = x * 1.0
        lamp(mats, body_node, "lamp_tail_" + side, "lamp_tail", (tx, G + 0.78, tail_z),
             (0, 0, -1), (0.22, 0.1))
        lamp(mats, body_node, "lamp_brake_" + side, "lamp_brake", (tx, G + 0.66, tail_z),
             (0, 0, -1), (0.22, 0.1))
        lamp(mats, body_node, "lamp_indicator_R" + side,
             "lamp_indicator_left" if side == "L" else "lamp_indicator_right",
             (x * 1.0 + x * 0.2, G + 0.72, tail_z), (0, 0, -1), (0.14, 0.2))
        lamp(mats, body_node, "lamp_reverse_" + side, "lamp_reverse", (x * 0.72, G + 0.72, tail_z),
             (0, 0, -1), (0.1, 0.1))
    # Amber markers: on the cab's sides, along the chassis and, on some, in a bar over the glass.
    m = K.Part("lamp_marker", mats)
    for x in (-1, 1):
        for z in (cab_front - 0.2, -0.9, -2.5):
            y = cab_floor + 0.35 if z == cab_front - 0.2 else G + 0.62
            xx = x * (cab_w / 2 + 0.01) if z == cab_front - 0.2 else x * 0.52
            m.box((xx, y, z), (0.03, 0.07, 0.14), "lamp_marker", bevel=0.01)
    if s["roof_lamps"]:
        for k in range(-2, 3):
            m.box((0.38 * k, roof + 0.06, cab_front - 0.22 - (0.35 if s["high_roof"] else 0)),
                  (0.16, 0.1, 0.08), "lamp_marker", bevel=0.015)
    else:
        for x in (-1, 1):
            m.box((x * (cab_w / 2 - 0.15), cab_top - 0.03, cab_front - 0.3), (0.12, 0.07, 0.07),
                  "lamp_marker", bevel=0.01)
    m.build(body_node)

    # Wheels: the physics' four, at the wheel centres (the radius above the road); the rear ones
    # twinned.
    wy = G + radius
    for name, x, z, dual in (("wheel_FL", -half, front_z, False), ("wheel_FR", half, front_z, False),
                             ("wheel_RL", -half, rear_z, True), ("wheel_RR", half, rear_z, True)):
        wheel(mats, root, name, (x, wy, z), radius, 0.3, dual, 1 if x > 0 else -1)


def trailer_lamps_and_wheels(mats, root, body_node, rear_z, width):
    for side, x in (("L", -1), ("R", 1)):
        lamp(mats, body_node, "lamp_tail_" + side, "lamp_tail", (x * 0.95, G + 1.02, rear_z),
             (0, 0, -1), (0.26, 0.1))
        lamp(mats, body_node, "lamp_brake_" + side, "lamp_brake", (x * 0.95, G + 0.9, rear_z),
             (0, 0, -1), (0.26, 0.1))
        lamp(mats, body_node, "lamp_indicator_R" + side,
             "lamp_indicator_left" if side == "L" else "lamp_indicator_right",
             (x * 1.15, G + 0.96, rear_z), (0, 0, -1), (0.12, 0.22))
        lamp(mats, body_node, "lamp_reverse_" + side, "lamp_reverse", (x * 0.68, G + 0.96, rear_z),
             (0, 0, -1), (0.1, 0.1))
    # The trailer's two axles, as its WheelSet places them: x = +-1, z = +-0.6, radius 0.5.
    for name, x, z in (("wheel_FL", -1.0, 0.6), ("wheel_FR", 1.0, 0.6), ("wheel_RL", -1.0, -0.6),
                       ("wheel_RR", 1.0, -0.6)):
        wheel(mats, root, name, (x, G + 0.5, z), 0.5, 0.38, False, 1 if x > 0 else -1)


def trailer_running_gear(b, front_z, rear_z, floor_y, width):
    """Chassis rails, the kingpin plate, landing legs, side guards and the underrun bar."""
    for x in (-0.5, 0.5):
        b.box((x, floor_y - 0.2, (front_z + rear_z) / 2), (0.14, 0.35, front_z - rear_z - 0.2),
              "chassis")
    b.box((0, floor_y - 0.06, front_z - 0.9), (1.6, 0.1, 1.6), "chassis")  # kingpin plate
    b.cylinder((0, floor_y - 0.11, 9.4), (0, floor_y - 0.26, 9.4), 0.05, "chrome", 10)
    # Landing legs with their crank and feet, a little behind the kingpin.
    for x in (-0.85, 0.85):
        lz = 7.3
        b.box((x, floor_y - 0.55, lz), (0.14, 0.8, 0.14), "chassis")
        b.box((x, G + 0.42, lz), (0.1, 0.5, 0.1), "chrome")
        b.box((x, G + 0.12, lz), (0.3, 0.06, 0.3), "chassis")
    b.cylinder((-0.85, floor_y - 0.4, 7.3), (0.85, floor_y - 0.4, 7.3), 0.03, "chassis", 8)
    b.cylinder((0.85, floor_y - 0.5, 7.3), (1.15, floor_y - 0.5, 7.3), 0.02, "chrome", 6)
    # Side underrun guards between the legs and the axles.
    for x in (-1, 1):
        for dy in (0.0, -0.3):
            b.box((x * (width / 2 - 0.08), floor_y - 0.35 + dy, 3.6), (0.04, 0.1, 4.8), "trim")
        # mudguards over the axles
        b.box((x * 1.0, G + 1.12, 0), (0.5, 0.04, 2.5), "trim", bevel=0.02)
        b.box((x * 1.0, G + 0.6, -1.3), (0.5, 0.9, 0.02), "trim")
    # Rear underrun bar, striped red and white reflectors.
    b.box((0, G + 0.55, rear_z + 0.15), (2.3, 0.14, 0.1), "chassis")
    for k in range(-3, 4):
        b.box((0.3 * k, G + 0.55, rear_z + 0.095), (0.14, 0.1, 0.01),
              "reflector" if k % 2 else "chrome")
    for x in (-0.8, 0.8):
        b.box((x, G + 0.85, rear_z + 0.25), (0.1, 0.55, 0.1), "chassis")


def trailer_markers(mats, body_node, front_z, rear_z, y, width):
    m = K.Part("lamp_marker", mats)
    z = rear_z + 0.5
    while z < front_z:
        for x in (-1, 1):
            m.box((x * (width / 2 + 0.01), y, z), (0.03, 0.07, 0.14), "lamp_marker", bevel=0.01)
        z += 2.2
    m.build(body_node)


def box_trailer(mats_dir):
    K.reset_scene()
    mats = K.Materials(mats_dir)
    common_materials(mats, (0.55, 0.54, 0.52), (0.04, 0.14, 0.45), (0.55, 0.55, 0.57))
    mats.add("panel", (0.55, 0.54, 0.52), metallic=0.4, roughness=0.45, texture="panel.png")
    root = K.empty("trailer_box")
    body_node = K.empty("body", root)
    b = K.Part("box", mats)
    front_z, rear_z = 10.0, -2.0
    width, floor_y, top_y = 2.5, G + 1.4, G + 4.05
    mid = (front_z + rear_z) / 2
    length = front_z - rear_z
    b.box((0, (floor_y + top_y) / 2, mid), (width, top_y - floor_y, length), "panel", bevel=0.04,
          uv_scale=2.4)
    # Top and bottom rails, corner posts and the front's ribs.
    for y in (floor_y + 0.06, top_y - 0.05):
        for x in (-1, 1):
            b.box((x * (width / 2 + 0.015), y, mid), (0.04, 0.12, length), "chrome")
    for z in (front_z - 0.03, rear_z + 0.03):
        for x in (-1, 1):
            b.box((x * (width / 2 - 0.03), (floor_y + top_y) / 2, z), (0.1, top_y - floor_y, 0.1),
                  "chrome")
    # Side ribs: thin posts every 0.6 m.
    z = rear_z + 0.6
    while z < front_z - 0.3:
        for x in (-1, 1):
            b.box((x * (width / 2 + 0.012), (floor_y + top_y) / 2, z), (0.025, top_y - floor_y - 0.2,
                  0.05), "panel")
        z += 0.6
    # The haulier's band along each side.
    for x in (-1, 1):
        b.box((x * (width / 2 + 0.03), floor_y + 0.8, mid), (0.01, 0.4, length - 0.6), "stripe")
    # Rear doors: two leaves, hinges, four lock bars with handles.
    dz = rear_z - 0.01
    b.box((0, (floor_y + top_y) / 2, dz), (0.03, top_y - floor_y - 0.15, 0.02), "trim")
    for x in (-1.15, -0.45, 0.45, 1.15):
        b.cylinder((x, floor_y + 0.1, dz - 0.04), (x, top_y - 0.1, dz - 0.04), 0.025, "chrome", 8)
        b.box((x + (0.12 if x < 0 else -0.12), floor_y + 1.2, dz - 0.06), (0.22, 0.05, 0.04),
              "chrome")
    for x in (-1.22, 1.22):
        for y in (floor_y + 0.4, floor_y + 1.3, top_y - 0.4):
            b.box((x, y, dz - 0.02), (0.08, 0.15, 0.05), "chassis")
    trailer_running_gear(b, front_z, rear_z, floor_y, width)
    b.build(body_node)
    trailer_markers(mats, body_node, front_z, rear_z, floor_y + 0.15, width)
    # Top rear markers.
    m = K.Part("lamp_marker_top", mats)
    for x in (-1.1, 1.1):
        m.box((x, top_y - 0.12, rear_z - 0.02), (0.1, 0.07, 0.03), "lamp_marker")
    m.build(body_node)
    trailer_lamps_and_wheels(mats, root, body_node, rear_z - 0.1, width)


def tanker_trailer(mats_dir):
    K.reset_scene()
    mats = K.Materials(mats_dir)
    common_materials(mats, (0.6, 0.62, 0.65), (0.8, 0.35, 0.02), (0.55, 0.55, 0.57))
    mats.add("steel", (0.72, 0.74, 0.77), metallic=0.9, roughness=0.3, texture="steel.png")
    mats.add("hazard", (0.9, 0.35, 0.01), roughness=0.5)
    root = K.empty("trailer_tanker")
    body_node = K.empty("body", root)
    b = K.Part("tank", mats)
    front_z, rear_z = 10.0, -2.0
    width, floor_y = 2.5, G + 1.35
    cy = G + 2.55  # the barrel's axis
    r = 1.15
    # The barrel, a little flattened, with dished ends and bands.
    z0, z1 = rear_z + 0.45, front_z - 0.5
    faces = b.cylinder((0, cy, z0), (0, cy, z1), r, "steel", segments=32, cap=False, uv_scale=2.0)
    for v in K.unique(v for f in faces for v in f.verts):  # each vertex once
        v.co.y = cy + (v.co.y - cy) * 0.92
    b.sphere((0, cy, z1), (r, r * 0.92, 0.45), "steel", segments=32, rings=12)
    b.sphere((0, cy, z0), (r, r * 0.92, 0.45), "steel", segments=32, rings=12)
    z = z0 + 1.0
    while z < z1 - 0.5:
        b.cylinder((0, cy, z - 0.06), (0, cy, z + 0.06), r * 1.015, "chrome", segments=32)
        z += 2.5
    # Saddles on the chassis, the walkway with hand rails and manhole lids on top.
    for sz in (0.0, 4.0, 8.2):
        b.box((0, floor_y + 0.1, sz), (1.6, 0.3, 0.4), "chassis")
    top = cy + r * 0.92
    b.box((0, top + 0.05, (z0 + z1) / 2), (0.6, 0.05, z1 - z0 - 1.0), "step", uv_scale=0.5)
    for x in (-0.32, 0.32):
        b.cylinder((x, top + 0.45, z0 + 0.6), (x, top + 0.45, z1 - 0.6), 0.02, "hazard", 8)
        zz = z0 + 0.6
        while zz <= z1 - 0.5:
            b.cylinder((x, top, zz), (x, top + 0.45, zz), 0.015, "hazard", 6)
            zz += 1.5
    for mz in (1.5, 4.5, 7.5):
        b.cylinder((0, top + 0.05, mz), (0, top + 0.18, mz), 0.28, "chrome", segments=20)
    # Rear ladder, the valve cabinet on the side, the hazard plate.
    for x in (-0.22, 0.22):
        b.box((x, cy, z0 - 0.5), (0.04, 2.5, 0.04), "chrome")
    for k in range(7):
        b.box((0, cy - 1.1 + 0.35 * k, z0 - 0.5), (0.44, 0.03, 0.03), "chrome")
    for x in (-1, 1):
        b.box((x * 1.0, floor_y - 0.25, 4.0), (0.4, 0.5, 1.6), "chassis", bevel=0.03)
        b.panel((x * 1.205, floor_y - 0.25, 4.0), (x, 0, 0), (0, 1, 0), 1.4, 0.4, "chrome")
        b.panel((x * (r + 0.005), cy - 0.1, 6.0), (x, 0, 0), (0, 1, 0), 0.55, 0.4, "hazard")
    b.box((0, cy - 0.5, z0 - 0.46), (0.55, 0.38, 0.02), "hazard")
    trailer_running_gear(b, front_z, rear_z, floor_y, width)
    b.box((0, G + 1.1, rear_z + 0.2), (2.4, 0.3, 0.2), "chassis")  # rear lamp bar
    b.build(body_node)
    trailer_markers(mats, body_node, front_z - 0.5, rear_z + 0.5, floor_y - 0.05, width - 0.2)
    trailer_lamps_and_wheels(mats, root, body_node, rear_z + 0.09, width)


def road_lamps(mats, body_node, front_z, rear_z, half_w, head_y, tail_y, head_size, tail_size):
    """Head, indicator, tail, brake and reverse lamps of a car or a bus, as the trucks name
    them."""
    for side, x in (("L", -1), ("R", 1)):
        indicator = "lamp_indicator_left" if side == "L" else "lamp_indicator_right"
        lamp(mats, body_node, "lamp_head_" + side, "lamp_head",
             (x * (half_w - 0.12 - head_size[0] / 2), head_y, front_z), (0, 0, 1), head_size)
        lamp(mats, body_node, "lamp_indicator_F" + side, indicator,
             (x * (half_w - 0.07), head_y, front_z - 0.02), (0, 0, 1), (0.08, head_size[1]))
        tx = x * (half_w - 0.1 - tail_size[0] / 2)
        lamp(mats, body_node, "lamp_tail_" + side, "lamp_tail", (tx, tail_y + 0.06, rear_z),
             (0, 0, -1), (tail_size[0], tail_size[1] / 2))
        lamp(mats, body_node, "lamp_brake_" + side, "lamp_brake", (tx, tail_y - 0.06, rear_z),
             (0, 0, -1), (tail_size[0], tail_size[1] / 2))
        lamp(mats, body_node, "lamp_indicator_R" + side, indicator,
             (x * (half_w - 0.06), tail_y, rear_z), (0, 0, -1), (0.07, tail_size[1]))
        lamp(mats, body_node, "lamp_reverse_" + side, "lamp_reverse",
             (x * (half_w - 0.2 - tail_size[0]), tail_y, rear_z), (0, 0, -1), (0.08, 0.08))


# Traffic cars: paints in linear RGB; the renderer may tint a model's `paint` for variety.
CARS = {
    "car": dict(kind="sedan", paint=(0.3, 0.3, 0.33), taxi=False),
    "car_taxi": dict(kind="sedan", paint=(0.75, 0.5, 0.01), taxi=True),
    "car_hatch": dict(kind="hatch", paint=(0.4, 0.04, 0.04), taxi=False),
    "car_van": dict(kind="van", paint=(0.65, 0.65, 0.63), taxi=False),
    "car_pickup": dict(kind="pickup", paint=(0.05, 0.1, 0.3), taxi=False),
}

# Each kind's length and cabin: its middle (z), length and roof height above the origin, and how
# far its roof is drawn back at the front (the windscreen's rake), metres.
CAR_KINDS = {
    "sedan": dict(length=4.5, cabin_z=-0.25, cabin_len=2.4, roof=0.95, rake=0.45),
    "hatch": dict(length=3.9, cabin_z=-0.3, cabin_len=2.6, roof=0.95, rake=0.5),
    "van": dict(length=5.0, cabin_z=-0.55, cabin_len=3.9, roof=1.65, rake=0.6),
    "pickup": dict(length=5.4, cabin_z=0.55, cabin_len=1.9, roof=1.05, rake=0.45),
}


def car(name, kind, paint, taxi, mats_dir):
    """A car of `kind`, its wheels where the traffic's old boxes had them (radius 0.35, 0.8 m
    either side, 0.9 m in from each end)."""
    K.reset_scene()
    mats = K.Materials(mats_dir)
    common_materials(mats, paint, (0.03, 0.03, 0.03), (0.6, 0.6, 0.62))
    if taxi:
        mats.add("taxi_sign", (0.9, 0.8, 0.4), roughness=0.3, emissive=(0.9, 0.7, 0.25))
    k = CAR_KINDS[kind]
    root = K.empty(name)
    body_node = K.empty("body", root)
    b = K.Part("shell", mats)
    length, w, r = k["length"], 1.8, 0.35
    front, rear = length / 2, -length / 2
    sill, belt, roof = G + 0.3, G + 0.95, G + 0.5 + k["roof"]
    cz, cl = k["cabin_z"], k["cabin_len"]
    b.box((0, (sill + belt) / 2, 0), (w, belt - sill, length), "paint", bevel=0.12, segments=3)
    # The cabin: a raked windscreen, glass all round, a painted roof and pillars.
    b.box((0, (belt + roof) / 2, cz), (w - 0.14, roof - belt, cl), "glass", bevel=0.06,
          taper=(0.08, k["rake"]))
    b.box((0, roof - 0.02, cz - k["rake"] / 2), (w - 0.3, 0.05, cl - k["rake"] - 0.2), "paint",
          bevel=0.02)
    if kind == "van":
        # The load space: painted sides behind the front doors' windows.
        b.box((0, (belt + roof) / 2, cz - 0.45), (w - 0.12, roof - belt - 0.04, cl - 0.95),
              "paint", bevel=0.06)
    if kind == "pickup":
        # The open bed: a floor and low sides behind the cab.
        bed_front = cz - cl / 2 - 0.05
        b.box((0, belt + 0.02, (bed_front + rear) / 2), (w - 0.2, 0.04, bed_front - rear - 0.1),
              "step", uv_scale=0.5)
        for x in (-1, 1):
            b.box((x * (w / 2 - 0.04), belt + 0.18, (bed_front + rear) / 2),
                  (0.08, 0.36, bed_front - rear), "paint", bevel=0.02)
        b.box((0, belt + 0.18, rear + 0.04), (w, 0.36, 0.08), "paint", bevel=0.02)
    for x in (-1, 1):
        # Pillars between the windows, door lines, handles and mirrors.
        for z in (cz + cl * 0.1, cz - cl * 0.25):
            b.box((x * (w / 2 - 0.09), (belt + roof) / 2, z), (0.03, roof - belt - 0.05, 0.08),
                  "paint")
        b.box((x * (w / 2 + 0.002), (sill + belt) / 2 + 0.05, cz + cl * 0.1),
              (0.01, belt - sill - 0.1, 0.012), "trim")
        for z in (cz + cl * 0.25, cz - cl * 0.2):
            b.box((x * (w / 2 + 0.01), belt - 0.1, z), (0.02, 0.03, 0.12), "chrome")
        b.box((x * (w / 2 + 0.12), belt + 0.08, cz + cl / 2 - k["rake"]), (0.14, 0.1, 0.12),
              "paint", bevel=0.02)
        # Wheel arches.
        for z in (front - 0.9, rear + 0.9):
            b.arch((x * (w / 2 - 0.05), G + r, z), r + 0.06, 0.14, 0.03, "trim", segments=14,
                   start=0, end=180)
    # Bumpers, grille, number plates.
    b.box((0, G + 0.45, front + 0.03), (w - 0.05, 0.22, 0.12), "trim", bevel=0.04)
    b.box((0, G + 0.45, rear - 0.03), (w - 0.05, 0.22, 0.12), "trim", bevel=0.04)
    b.panel((0, G + 0.75, front + 0.005), (0, 0, 1), (0, 1, 0), 0.7, 0.16, "grille")
    b.panel((0, G + 0.45, front + 0.095), (0, 0, 1), (0, 1, 0), 0.5, 0.12, "chrome")
    b.panel((0, G + 0.75, rear - 0.005), (0, 0, -1), (0, 1, 0), 0.5, 0.12, "chrome")
    if taxi:
        # The roof sign and a chequered band along the doors.
        s = K.Part("taxi_sign", mats)
        s.box((0, roof + 0.1, -0.35), (0.6, 0.16, 0.22), "taxi_sign", bevel=0.03)
        s.build(body_node)
        for x in (-1, 1):
            for k in range(12):
                z = -1.2 + 0.2 * k
                b.box((x * (w / 2 + 0.004), belt - 0.2 + (0.05 if k % 2 else -0.05), z + 0.1),
                      (0.01, 0.1, 0.2), "trim")
    b.build(body_node)
    road_lamps(mats, body_node, front + 0.01, rear - 0.01, w / 2, G + 0.78, G + 0.82,
               (0.32, 0.12), (0.3, 0.16))
    m = K.Part("lamp_marker", mats)
    for x in (-1, 1):
        m.box((x * (w / 2 + 0.005), G + 0.72, front - 0.35), (0.02, 0.04, 0.1), "lamp_marker")
    m.build(body_node)
    for wname, x, z in (("wheel_FL", -0.8, front - 0.9), ("wheel_FR", 0.8, front - 0.9),
                        ("wheel_RL", -0.8, rear + 0.9), ("wheel_RR", 0.8, rear + 0.9)):
        wheel(mats, root, wname, (x, G + r, z), r, 0.2, False, 1 if x > 0 else -1)


def bus(mats_dir):
    """A city bus, 11 m long and 2.5 m wide, lit inside; wheels of radius 0.5, 1.1 m either side,
    3.5 m ahead of the origin and 3.0 m behind it."""
    K.reset_scene()
    mats = K.Materials(mats_dir)
    common_materials(mats, (0.06, 0.22, 0.48), (0.8, 0.8, 0.78), (0.6, 0.6, 0.62))
    mats.add("window_lit", (0.05, 0.05, 0.05), roughness=0.05, emissive=(0.35, 0.3, 0.18))
    mats.add("destination", (0.1, 0.06, 0.0), roughness=0.3, emissive=(1.0, 0.55, 0.05))
    root = K.empty("bus")
    body_node = K.empty("body", root)
    b = K.Part("shell", mats)
    length, w = 11.0, 2.5
    front, rear = length / 2, -length / 2
    floor, top = G + 0.35, G + 3.15
    b.box((0, (floor + top) / 2, 0), (w, top - floor, length), "paint", bevel=0.15, segments=3)
    # A white band under the windows, the lit window band, the roof's air-conditioning pod.
    for x in (-1, 1):
        b.box((x * (w / 2 + 0.004), G + 1.25, 0), (0.01, 0.12, length - 0.6), "stripe")
        b.panel((x * (w / 2 + 0.006), G + 2.2, -0.3), (x, 0, 0), (0, 1, 0), length - 1.8, 1.3,
                "window_lit")
        for k in range(8):
            z = -5.0 + 1.25 * k
            b.box((x * (w / 2 + 0.01), G + 2.2, z), (0.02, 1.3, 0.08), "trim")
    b.box((0, top + 0.15, -1.5), (1.6, 0.3, 3.0), "stripe", bevel=0.08)
    # Doors on the kerb side (the right): front and middle, glazed.
    for z in (front - 0.8, -0.6):
        b.panel((w / 2 + 0.012, G + 1.55, z), (1, 0, 0), (0, 1, 0), 1.2, 2.3, "glass")
        b.box((w / 2 + 0.015, G + 1.55, z), (0.01, 2.3, 0.04), "trim")
    # Windscreen, destination board, rear window, bumpers, wheel arches, mirrors.
    b.panel((0, G + 1.95, front + 0.006), (0, 0, 1), (0, 1, 0), w - 0.3, 1.6, "window_lit")
    b.panel((0, G + 2.95, front + 0.008), (0, 0, 1), (0, 1, 0), 1.8, 0.25, "destination")
    b.panel((0, G + 2.3, rear - 0.006), (0, 0, -1), (0, 1, 0), w - 0.5, 0.9, "glass")
    b.panel((0, G + 2.95, rear - 0.008), (0, 0, -1), (0, 1, 0), 1.0, 0.2, "destination")
    for z, face in ((front + 0.05, 1), (rear - 0.05, -1)):
        b.box((0, G + 0.5, z), (w - 0.05, 0.3, 0.15), "trim", bevel=0.05)
    b.panel((0, G + 0.95, rear - 0.006), (0, 0, -1), (0, 1, 0), 1.2, 0.35, "grille")
    for x in (-1, 1):
        for z in (3.5, -3.0):
            b.box((x * (w / 2 + 0.003), G + 1.05, z), (0.02, 0.12, 1.3), "trim")
        b.cylinder((x * w / 2, G + 2.6, front - 0.1), (x * (w / 2 + 0.3), G + 2.7, front + 0.1),
                   0.025, "chrome", 8)
        b.box((x * (w / 2 + 0.32), G + 2.3, front + 0.12), (0.08, 0.45, 0.2), "trim", bevel=0.02)
    b.build(body_node)
    road_lamps(mats, body_node, front + 0.01, rear - 0.01, w / 2, G + 0.85, G + 1.0,
               (0.3, 0.15), (0.25, 0.3))
    m = K.Part("lamp_marker", mats)
    for x in (-1, 1):
        for z in (front - 0.1, rear + 0.1):
            m.box((x * (w / 2 - 0.1), top - 0.02, z), (0.1, 0.06, 0.05), "lamp_marker")
        for z in (-2.5, 1.5):
            m.box((x * (w / 2 + 0.01), G + 0.7, z), (0.02, 0.05, 0.12), "lamp_marker")
    m.build(body_node)
    for wname, x, z in (("wheel_FL", -1.1, 3.5), ("wheel_FR", 1.1, 3.5),
                        ("wheel_RL", -1.1, -3.0), ("wheel_RR", 1.1, -3.0)):
        wheel(mats, root, wname, (x, G + 0.5, z), 0.5, 0.3, z < 0, 1 if x > 0 else -1)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out_dir = argv[0] if argv else "assets/models"
    tex_dir = argv[1] if len(argv) > 1 else "assets/textures"
    os.makedirs(out_dir, exist_ok=True)
    tex_dir = os.path.abspath(tex_dir)
    jobs = [("truck_%d" % i, lambda i=i: truck(i, tex_dir)) for i in range(5)]
    jobs += [("trailer_box", lambda: box_trailer(tex_dir)),
             ("trailer_tanker", lambda: tanker_trailer(tex_dir))]
    jobs += [(n, lambda n=n, c=c: car(n, c["kind"], c["paint"], c["taxi"], tex_dir))
             for n, c in CARS.items()]
    jobs += [("bus", lambda: bus(tex_dir))]
    only = set(argv[2].split(",")) if len(argv) > 2 else None
    for name, build in jobs:
        if only and name not in only:
            continue
        build()
        path = os.path.abspath(os.path.join(out_dir, name + ".glb"))
        K.export(path)
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
