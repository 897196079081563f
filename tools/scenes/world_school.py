"""The driving-school yard of the mission scene: its roads with painted lines and kerbs, the stop
lines and signs, the traffic signal, the speed-limit signs, cones, trees, lamps and the fence.

Called from the school section of gen_scene_night.py with `build(scene, school_path)`. The
lessons' routes (routes.py LESSONS) and rule volumes (scene_night_rules.py) use the layout below.

Layout (metres, y up, +z north; traffic keeps to the right). The yard lies west of the city's
street grid (which starts at x -340), on a ground slab of its own:
  two north-south roads, the spine at x SPINE (the lessons start on its northbound lane) and the
  west road at x WEST, from z SOUTH_END to NORTH_END; six cross streets at z JUNCTIONS from the
  west road's outer edge east past the spine to x EAST_END. Every road is ROAD_WIDTH wide with two
  lanes; a lane's middle is LANE_OFFSET from the road's middle. A fence runs round it all.
"""

SPINE = -400  # x of the spine's middle
WEST = SPINE - 50  # x of the west road's middle
JUNCTIONS = [-155, -85, -15, 55, 125, 195]  # z of the cross streets' middles
ROAD_WIDTH = 14
LANE_OFFSET = 3.5
SOUTH_END = -230  # z where the two north-south roads start
NORTH_END = JUNCTIONS[-1] + ROAD_WIDTH / 2
EAST_END = SPINE + 47.5  # x where the cross streets end, east of the spine
WEST_EDGE = WEST - ROAD_WIDTH / 2
FENCE = {"west": WEST_EDGE - 4, "east": EAST_END + 6, "south": SOUTH_END - 3,
         "north": NORTH_END + 6}
CORNER = 14  # metres: side of the concrete apron laid diagonally over each junction corner
ROAD_TILE = (12, 10)  # metres: the road_strip mesh's own width and length, before its scale
KERB_CLEAR = 24  # metres from a junction's middle where the kerbs stop, so trailers cut corners

# Northbound lane of the spine, eastbound and westbound lanes of cross street j.
NB_LANE = SPINE + LANE_OFFSET
WEST_NB_LANE = WEST + LANE_OFFSET
SB_LANE = SPINE - LANE_OFFSET


def eastbound(j):
    return JUNCTIONS[j] - LANE_OFFSET


def westbound(j):
    return JUNCTIONS[j] + LANE_OFFSET


# Where the lessons' stop lines and the signal's line are painted (x of the lane, z of the line);
# the rule volumes of scene_night_rules.py stand on them.
STOP_LINES = [(NB_LANE, JUNCTIONS[1] - 18), (NB_LANE, JUNCTIONS[2] - 10),
              (NB_LANE, JUNCTIONS[4] - 10)]
SIGNAL_LINE = (NB_LANE, JUNCTIONS[3] - 11)
SIGNAL_POLE = (SPINE + ROAD_WIDTH / 2 + 1, SIGNAL_LINE[1] + 1)
SPEED_LIMIT = (NB_LANE, JUNCTIONS[4] - 35, JUNCTIONS[4] + 25)  # x, from z, to z
# The oncoming lane's stretches that lessons mark out of bounds ("DL"): z of their middles, 20 m
# long each (the red line of lesson 3, the slow stretch of lesson 5).
WRONG_LANE = [-42, SPEED_LIMIT[1] + 12]


def _strip(scene, parent, name, centre, size, y=0.02, thick=0.04):
    """A flat painted or paved strip: `size` is (x extent, z extent) in metres."""
    return scene.add(parent, name, [{"type": "MeshRenderer", "mesh": "box"}],
                     position=[centre[0], y, centre[1]], scale=[size[0], thick, size[1]])


def _road(scene, parent, name, a, b, at, along_x):
    """Road from a to b (a < b) along z at x `at`, or along x at z `at`: tiles of the road_strip
    mesh about its own length each, so its dashes keep their spacing."""
    n = max(1, round((b - a) / ROAD_TILE[1]))
    step = (b - a) / n
    for i in range(n):
        mid = a + step * (i + 0.5)
        pos = [mid, 0.01, at] if along_x else [at, 0.01, mid]
        scene.add(parent, "%s_%d" % (name, i), [{"type": "MeshRenderer", "mesh": "road_strip"}],
                  position=[round(v, 3) for v in pos], rotation=[0, 90, 0] if along_x else None,
                  scale=[round(ROAD_WIDTH / ROAD_TILE[0], 4), 1,
                         round((step + 0.02) / ROAD_TILE[1], 4)])  # 1 cm over each seam


def _segments(a, b, stops):
    """The parts of the span a..b (a < b) left when the spans in `stops` are cut out."""
    out, at = [], a
    for s0, s1 in sorted(stops):
        if s1 <= at or s0 >= b:
            continue
        if s0 > at:
            out.append((at, s0))
        at = max(at, s1)
    if at < b:
        out.append((at, b))
    return out


def _kerb(scene, parent, name, centre, size):
    """A kerb: a low static collider with its stones drawn over it; `size` (x, z) metres."""
    k = scene.add(parent, name, [{"type": "BoxCollider", "size": [size[0], 0.18, size[1]],
                                  "center": [0, 0.09, 0]}], position=[centre[0], 0, centre[1]])
    along_x = size[0] > size[1]
    scene.add(k, "Stones", [{"type": "MeshRenderer", "mesh": "kerb"}],
              rotation=[0, 90, 0] if along_x else None, scale=[1, 1, max(size)])
    return k


def _north_south(scene, lanes, lines, kerbs, name, x, open_sides):
    """A north-south road at x: road tiles with their painted lines, and kerbs that stop short of
    the junctions on the `open_sides` ("West", "East") where cross streets meet it."""
    half = ROAD_WIDTH / 2
    _road(scene, lanes, name, SOUTH_END, NORTH_END, x, False)
    kerb_cut = [(j - KERB_CLEAR, j + KERB_CLEAR) for j in JUNCTIONS]
    for side, dx in (("West", -half - 0.15), ("East", half + 0.15)):
        gaps = kerb_cut if side in open_sides else []
        for i, (z0, z1) in enumerate(_segments(SOUTH_END, NORTH_END, gaps)):
            if z1 - z0 < 4:
                continue
            _kerb(scene, kerbs, "%s%sKerb%d" % (name, side, i), (x + dx, (z0 + z1) / 2),
                  (0.3, z1 - z0))


def _cross_street(scene, lanes, lines, kerbs, j):
    """Cross street j from the west road's outer edge to x EAST_END."""
    half = ROAD_WIDTH / 2
    z = JUNCTIONS[j]
    x0, x1 = WEST_EDGE, EAST_END
    name = "Cross%d" % (j + 1)
    # Between the north-south roads, whose own paving runs through the junctions.
    _road(scene, lanes, name + "West", WEST + half, SPINE - half, z, True)
    _road(scene, lanes, name + "East", SPINE + half, x1, z, True)
    kerb_cut = [(WEST - KERB_CLEAR, WEST + KERB_CLEAR), (SPINE - KERB_CLEAR, SPINE + KERB_CLEAR)]
    for side, dz in (("South", -half - 0.15), ("North", half + 0.15)):
        for i, (a, b) in enumerate(_segments(x0, x1, kerb_cut)):
            if b - a < 4:
                continue
            _kerb(scene, kerbs, "%s%sKerb%d" % (name, side, i), ((a + b) / 2, z + dz),
                  (b - a, 0.3))
    # The street's dead end: a kerb across it and a row of cones before it.
    _kerb(scene, kerbs, "%sEndKerb" % name, (x1 + 0.15, z), (0.3, ROAD_WIDTH))
    for k in range(5):
        scene.add(lines, "%sEndCone%d" % (name, k), [{"type": "MeshRenderer",
                                                      "mesh": "traffic_cone"}],
                  position=[x1 - 1.5, 0, z - 5 + 2.5 * k])


def _corners(scene, lanes):
    """Concrete aprons across the corners of the junctions, cut at 45 degrees, for the trailers
    that cut inside as their trucks swing round."""
    half = ROAD_WIDTH / 2
    for j, z in enumerate(JUNCTIONS):
        corners = [(SPINE + dx, z + dz) for dx in (-half, half) for dz in (-half, half)]
        corners += [(WEST + half, z + dz) for dz in (-half, half)]
        for k, (x, cz) in enumerate(corners):
            scene.add(lanes, "Corner%d_%d" % (j + 1, k),
                      [{"type": "MeshRenderer", "mesh": "pavement"}], position=[x, -0.13, cz],
                      rotation=[0, 45, 0], scale=[CORNER, 1, CORNER])


def _signal(scene, parent):
    """The yard's traffic signal on its pole at the signal lesson's line, facing the trucks that
    come up the spine (its lit lenses belong to the lesson: gen_scene_night.py)."""
    x, z = SIGNAL_POLE
    return scene.add(parent, "TrafficSignal", [
        {"type": "BoxCollider", "size": [0.3, 3.6, 0.3], "center": [0, 1.8, 0]},
        {"type": "MeshRenderer", "mesh": "traffic_signal"}], position=[x, 0, z],
        rotation=[0, 180, 0])


def build(scene, school):
    """The yard's objects under /School/Yard; returns the yard's path."""
    yard = scene.add(school, "Yard", comment="roads, paint, kerbs and street furniture")
    f = FENCE
    # The slab the yard stands on (collision only; its top is the ground at y 0).
    scene.add(yard, "Ground", [{"type": "BoxCollider",
                                "size": [f["east"] - f["west"] + 10, 2,
                                         f["north"] - f["south"] + 10]}],
              position=[(f["west"] + f["east"]) / 2, -1, (f["south"] + f["north"]) / 2])
    lanes = scene.add(yard, "Lanes", comment="the paved roads; every lesson drives on them")
    lines = scene.add(yard, "Paint")
    kerbs = scene.add(yard, "Kerbs", comment="static colliders along the road edges")
    _north_south(scene, lanes, lines, kerbs, "Spine", SPINE, ("West", "East"))
    _north_south(scene, lanes, lines, kerbs, "WestRoad", WEST, ("East",))
    for j in range(len(JUNCTIONS)):
        _cross_street(scene, lanes, lines, kerbs, j)
    _corners(scene, lanes)
    furniture = scene.add(yard, "Furniture")
    lines_at = [("StopLine%d" % (i + 1), p) for i, p in enumerate(STOP_LINES)]
    for name, (x, z) in lines_at + [("SignalStopLine", SIGNAL_LINE)]:
        # A white bar across the northbound lane (road_line is 0.15 m wide and 1 m long).
        scene.add(lines, name, [{"type": "MeshRenderer", "mesh": "road_line"}],
                  position=[x, 0.02, z], rotation=[0, 90, 0],
                  scale=[round(0.5 / 0.15, 3), 1, ROAD_WIDTH / 2 - 0.6])
        if name != "SignalStopLine":
            scene.add(furniture, name + "Sign", [{"type": "MeshRenderer", "mesh": "sign_stop"}],
                      position=[SPINE + ROAD_WIDTH / 2 + 1, 0, z], rotation=[0, 180, 0])
    _signal(scene, furniture)
    # Cones along the out-of-bounds stretches of the oncoming lane.
    for k, z in enumerate(WRONG_LANE):
        for c in range(5):
            scene.add(lines, "WrongLaneCone%d_%d" % (k, c),
                      [{"type": "MeshRenderer", "mesh": "traffic_cone"}],
                      position=[SPINE - ROAD_WIDTH / 2 + 0.8, 0, z - 10 + 5 * c])
    # Trees in the middle of the blocks between the roads.
    for k, (a, b) in enumerate(zip(JUNCTIONS, JUNCTIONS[1:])):
        for x in ((WEST + SPINE) / 2, (SPINE + EAST_END) / 2 + 3):
            scene.add(furniture, "Tree%d_%d" % (k, 0 if x < SPINE else 1),
                      [{"type": "MeshRenderer", "mesh": "tree" if k % 2 else "tree_tall"}],
                      position=[x, 0, (a + b) / 2])
    x, z0, z1 = SPEED_LIMIT
    for name, z, mesh in (("SpeedLimitSign", z0 - 1, "sign_speed_limit"),
                          ("SpeedLimitEndSign", z1 + 1, "road_sign")):
        scene.add(furniture, name, [{"type": "MeshRenderer", "mesh": mesh}],
                  position=[SPINE + ROAD_WIDTH / 2 + 1, 0, z], rotation=[0, 180, 0])
    # Lamps along the spine's east side and the west road's west side, between the junctions.
    lamp = 0
    for x, yaw in ((SPINE + ROAD_WIDTH / 2 + 1.5, 270), (WEST_EDGE - 1.5, 90)):
        for z in range(SOUTH_END + 10, int(NORTH_END), 35):
            if any(abs(z - j) < ROAD_WIDTH for j in JUNCTIONS):
                continue
            scene.add(furniture, "Lamp%d" % lamp, [{"type": "MeshRenderer",
                                                    "mesh": "street_lamp"}],
                      position=[x, 0, z], rotation=[0, yaw, 0])
            lamp += 1
    # The fence round the yard (drawn; the lessons' fail volumes stand along it).
    width, depth = f["east"] - f["west"], f["north"] - f["south"]
    for name, centre, size in (
            ("FenceWest", (f["west"], (f["south"] + f["north"]) / 2), (0.1, depth)),
            ("FenceEast", (f["east"], (f["south"] + f["north"]) / 2), (0.1, depth)),
            ("FenceSouth", ((f["west"] + f["east"]) / 2, f["south"]), (width, 0.1)),
            ("FenceNorth", ((f["west"] + f["east"]) / 2, f["north"]), (width, 0.1))):
        _strip(scene, furniture, name, centre, size, y=1, thick=2)
    return yard
