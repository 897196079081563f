"""The night city of the mission scene: its street grid, the lanes trucks drive, kerbs, blocks of
buildings, the tunnels, the places the levels visit, signals and crossings (the street lamps are
drawn with the grid by the renderer's `city_streets` mesh).

Called once from the city section of gen_scene_night.py (`build(scene)`, builder API at the top
of that file); routes.py takes its lanes from `right_lane`.

The grid is the one the renderer's `city_streets` mesh draws (src/backends/gl/MeshLibrary.cpp):
two-lane roads 12 m wide whose centre lines run along z at STREETS_X and along x at STREETS_Z,
a pavement block between them and buildings set 4 m back from the kerb. Here the same blocks get
their colliders: each block's pavement is a kerb 0.15 m high, each building a static box. Trucks
drive on the right, 3 m from the centre line. Places that the levels visit stand outside the
grid's blocks or on its edges, where no drawn building stands (the refinery east of x 460, the
harbour quay and the quarry south of z -240), or as props at the kerb of their block.
"""
import math

# Street centre lines (metres), the same as the renderer's city grid.
STREETS_X = [-300, -220, -150, -80, 0, 40, 120, 200, 260, 340, 420]
STREETS_Z = [-200, -120, -40, 60, 150, 200, 260, 340, 420, 480]
X0, X1, Z0, Z1 = -340, 460, -240, 520  # the grid's edges
ROAD_HALF = 6.0  # metres from the centre line to the kerb
LANE = 3.0  # metres from the centre line to the middle of the right-hand lane
CAR_SPEED = 8  # m/s: a traffic car's top speed, at which it makes its cut corners
KERB = 0.15  # metres: height of a pavement over the road
BUILDING_INSET = 4.0  # metres from the kerb to a building's wall
# Streets at x -300 and west of x -260 belong to the school yard; city routes keep east of them.


def _right(d):
    """The unit vector to the right of direction `d` (x, z), y up and +z north."""
    return (d[1], -d[0])


def right_lane(centre):
    """The corners of a way along street centre lines (x, z), moved into the right-hand lane.

    Each leg runs along one street; at a corner the lane point is where the two legs' lanes meet.
    """
    dirs = []
    for a, b in zip(centre, centre[1:]):
        n = math.dist(a, b)
        dirs.append(((b[0] - a[0]) / n, (b[1] - a[1]) / n))
    out = []
    for i, p in enumerate(centre):
        before = _right(dirs[i - 1]) if i > 0 else None
        after = _right(dirs[i]) if i < len(dirs) else None
        if before is None or after is None or before == after:
            r = after or before
            out.append((p[0] + LANE * r[0], p[1] + LANE * r[1]))
        else:  # a square corner: both offsets apply
            out.append((p[0] + LANE * (before[0] + after[0]), p[1] + LANE * (before[1] + after[1])))
    return [(round(x, 3), round(z, 3)) for x, z in out]


def lane_point(x, z, heading):
    """A point in the right-hand lane of the street through (x, z) for a truck heading
    `heading` degrees (0 north, 90 east)."""
    r = math.radians(heading)
    d = (math.sin(r), math.cos(r))
    s = _right(d)
    return [round(x + LANE * s[0], 3), round(z + LANE * s[1], 3)]


def look_at(eye, target):
    """Euler degrees [pitch, yaw, 0] for a camera at `eye` looking at `target` (pitch down > 0)."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


# --- the renderer's building lots, so every drawn building has its collider ------------------

def _hash01(a, b):
    """The renderer's deterministic hash (32-bit arithmetic), 0..1."""
    m = 0xFFFFFFFF
    h = ((a * 0x9E3779B1) & m) ^ (((b + 0x7F4A7C15) & m) * 0x85EBCA77 & m)
    h ^= h >> 15
    h = (h * 0x2C1B3C6D) & m
    h ^= h >> 12
    return (h & 0xFFFFFF) / 0xFFFFFF


def blocks():
    """Each block between the streets: (i, j, x0, x1, z0, z1), the pavement's edges in metres."""
    xs = [X0] + STREETS_X + [X1]
    zs = [Z0] + STREETS_Z + [Z1]
    out = []
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            x0, x1 = xs[i] + ROAD_HALF, xs[i + 1] - ROAD_HALF
            z0, z1 = zs[j] + ROAD_HALF, zs[j + 1] - ROAD_HALF
            if x1 - x0 < 4 or z1 - z0 < 4:
                continue
            out.append((i, j, x0, x1, z0, z1))
    return out


def buildings(block):
    """The buildings the renderer draws on a block: (centre x, centre z, size x, height, size z)."""
    i, j, x0, x1, z0, z1 = block
    bx0, bx1 = x0 + BUILDING_INSET, x1 - BUILDING_INSET
    bz0, bz1 = z0 + BUILDING_INSET, z1 - BUILDING_INSET
    if bx1 - bx0 < 6 or bz1 - bz0 < 6:
        return []
    seed = i * 131 + j * 7 + 3
    lots = 2 if max(bx1 - bx0, bz1 - bz0) > 50 else 1
    along_x = (bx1 - bx0) >= (bz1 - bz0)
    out = []
    for lot in range(lots):
        t0, t1 = lot / lots, (lot + 1) / lots
        lx0, lx1, lz0, lz1 = bx0, bx1, bz0, bz1
        gap_before = 2.0 if lot > 0 else 0.0
        gap_after = 2.0 if lot + 1 < lots else 0.0
        if along_x:
            lx0 = bx0 + (bx1 - bx0) * t0 + gap_before
            lx1 = bx0 + (bx1 - bx0) * t1 - gap_after
        else:
            lz0 = bz0 + (bz1 - bz0) * t0 + gap_before
            lz1 = bz0 + (bz1 - bz0) * t1 - gap_after
        height = 8.0 + 30.0 * _hash01(seed, lot + 11)
        out.append(((lx0 + lx1) / 2, (lz0 + lz1) / 2, lx1 - lx0, height, lz1 - lz0))
    return out


# --- building the scene objects -----------------------------------------------------------------

def _static_box(scene, parent, name, centre, size, mesh=None, yaw=0, comment=None):
    """A solid box standing on the ground (`centre` is the middle of its foot, y its base)."""
    comps = [{"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)}]
    if mesh:
        comps.append({"type": "MeshRenderer", "mesh": mesh})
    return scene.add(parent, name, comps, position=centre, rotation=[0, yaw, 0] if yaw else None,
                     comment=comment)


def _prop(scene, parent, name, mesh, centre, size, yaw=0, solid=True):
    """A drawn box or cylinder of `size` metres (the unit mesh scaled), standing on the ground."""
    comps = [{"type": "MeshRenderer", "mesh": mesh}]
    if solid:
        comps.append({"type": "BoxCollider"})
    return scene.add(parent, name, comps,
                     position=[centre[0], centre[1] + size[1] / 2, centre[2]],
                     rotation=[0, yaw, 0] if yaw else None, scale=list(size))


# Blocks whose drawn buildings make way for a level's place: (i, j) -> the lots (building
# indices of `buildings`) that are left out, or "yard" for a block paved flush with the road.
PLACE_LOTS = {
    (4, 3): [1],       # the showroom hall (level 0) faces the main road, x -40..-16, z 15..49
    (4, 5): [0],       # the loading yard's sheds (level 1), east of the yard road
    (4, 6): [0],
    (1, 2): "yard",    # the warehouse yard (level 6), west of the quarry road
}
# The showroom block's back lot, behind the hall: a building of its own size (x -70..-44).
SHOWROOM_BACK = (-57, 31, 26, 38)  # centre x, centre z, size x, size z


def city_buildings(block):
    """The buildings that stand on a block once the places have taken their lots."""
    i, j = block[0], block[1]
    taken = PLACE_LOTS.get((i, j), [])
    if taken == "yard":
        return []
    out = [b for k, b in enumerate(buildings(block)) if k not in taken]
    if (i, j) == (4, 3):
        x, z, sx, sz = SHOWROOM_BACK
        out.append((x, z, sx, 8.0 + 30.0 * _hash01(i * 131 + j * 7 + 3, 12), sz))
    return out


def _blocks(scene, root):
    """Kerbed pavements and the buildings on them, one object per block: the `city_blocks` mesh
    draws each pavement and building from these very colliders."""
    grid = scene.add(root, "Blocks", [{"type": "MeshRenderer", "mesh": "city_blocks"}],
                     comment="drawn from their colliders: a block's box is its pavement, its "
                             "children's boxes its buildings")
    x0, x1, z0, z1 = REFINERY_APRON
    scene.add(grid, "RefineryApron", [
        {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [x1 - x0, 1, z1 - z0]}],
        position=[(x0 + x1) / 2, 0, (z0 + z1) / 2])
    for b in blocks():
        i, j, x0, x1, z0, z1 = b
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        top = 0.0 if PLACE_LOTS.get((i, j)) == "yard" else KERB  # a yard is flush with the road
        block = scene.add(grid, "Block%d_%d" % (i, j), [
            {"type": "BoxCollider", "center": [0, top / 2 - 0.5, 0],
             "size": [x1 - x0, top + 1, z1 - z0]}], position=[cx, 0, cz])
        for k, (bx, bz, sx, h, sz) in enumerate(city_buildings(b)):
            scene.add(block, "Building%d" % k, [
                {"type": "BoxCollider", "center": [0, h / 2, 0], "size": [sx, h, sz]}],
                position=[round(bx - cx, 3), top, round(bz - cz, 3)])


def _roads(scene):
    """The streets as the trucks drive on them: a box under each street, its top the road surface
    at height 0, along its centre line from one edge of the grid to the other (the streets along
    z first). The `city_streets` mesh draws each road on its box, with its lines and lamps."""
    streets = scene.add(scene.paths["city"], "Streets",
                        [{"type": "MeshRenderer", "mesh": "city_streets"}],
                        comment="drawn on their colliders: each child's box is a road along its "
                                "longer side")
    for x in STREETS_X:
        scene.add(streets, "RoadX%d" % x, [
            {"type": "BoxCollider", "center": [0, -1, 0], "size": [2 * ROAD_HALF, 2, Z1 - Z0]}],
            position=[x, 0, (Z0 + Z1) / 2])
    for z in STREETS_Z:
        scene.add(streets, "RoadZ%d" % z, [
            {"type": "BoxCollider", "center": [0, -1, 0], "size": [X1 - X0, 2, 2 * ROAD_HALF]}],
            position=[(X0 + X1) / 2, 0, z])


# The refinery's apron east of the grid (the filling bays, the tanks, the exit gate): paved flush
# with the road, drawn and driven on like a yard.
REFINERY_APRON = (454, 540, 280, 400)  # x0, x1, z0, z1: from the last blocks' edge


def _tunnels(scene, root):
    """The walls of the main road's underpass (x 0, z 150) and of the quarry road's tunnel
    (x -220, z -40)."""
    t = scene.add(root, "TunnelWalls", comment="drawn here; the decks over them are drawn by "
                                               "the city_streets mesh")
    for x in (-9, 9):
        _prop(scene, t, "UnderpassWall%s" % ("West" if x < 0 else "East"), "box", [x, 0, 150],
              [1.2, 7, 8])
    for x in (-228, -212):
        _prop(scene, t, "QuarryTunnelWall%s" % ("West" if x < -220 else "East"), "box",
              [x, 0, -40], [1.0, 7, 40])
    # The decks themselves, solid where they are drawn (centre and size in metres): no truck
    # reaches them, but a camera kept out of solid geometry stays under them.
    for name, centre, size in (("UnderpassDeck", [0, 7.5, 150], [70, 1.2, 10]),
                               ("QuarryTunnelDeck", [-220, 7.5, -40], [17, 1.0, 40])):
        scene.add(t, name, [{"type": "BoxCollider"}], position=centre, scale=size)


# A junction's signal cycle, seconds: the north-south pair shows green, then amber, then red
# while the east-west pair runs the same phases half a cycle later, so crossing ways are never
# both on green or amber.
SIGNAL_GREEN, SIGNAL_AMBER = 12.0, 3.0
SIGNAL_CYCLE = 2 * (SIGNAL_GREEN + SIGNAL_AMBER)
SIGNAL_LAMPS = (("Red", "signal_red"), ("Amber", "signal_amber"), ("Green", "signal_green"))


def signal_phase(t, north_south):
    """The lamp ("Red", "Amber" or "Green") a junction's signal shows `t` seconds into the cycle."""
    t = (t + (0 if north_south else SIGNAL_CYCLE / 2)) % SIGNAL_CYCLE
    if t < SIGNAL_GREEN:
        return "Green"
    return "Amber" if t < SIGNAL_GREEN + SIGNAL_AMBER else "Red"


def _signal_clip(signals):
    """A looping clip that switches the lamps of (name, north_south) signals through the cycle."""
    import clips
    half = SIGNAL_CYCLE / 2
    changes = sorted({t % SIGNAL_CYCLE for t in (0, SIGNAL_GREEN, SIGNAL_GREEN + SIGNAL_AMBER,
                                                 half, half + SIGNAL_GREEN,
                                                 half + SIGNAL_GREEN + SIGNAL_AMBER)})
    tracks = []
    for name, ns in signals:
        for lamp, _ in SIGNAL_LAMPS:
            keys = [(t, signal_phase(t, ns) == lamp) for t in changes]
            tracks.append(clips.track(name + "/" + lamp, "active", keys))
    return clips.animator([clips.state("Cycle", clips.clip(tracks, length=SIGNAL_CYCLE,
                                                           loop=True))])


def _signals(scene, root):
    """Traffic signals at the four corners of each junction the levels turn at, 3 m back from the
    kerb, each facing the traffic that comes at it across the junction. A junction's controller
    cycles them; they only show, and stop nobody."""
    s = scene.add(root, "Signals")
    for k, (x, z) in enumerate(SIGNALLED_JUNCTIONS):
        junction = scene.add(s, "Junction%d" % k, position=[x, KERB, z])
        signals = []
        # (corner x, corner z, yaw): two face along z (north-south traffic), two along x
        for c, (sx, sz, yaw) in enumerate(((1, 1, 180), (-1, -1, 0), (-1, 1, 90),
                                           (1, -1, 270))):
            name = "Signal%d" % c
            sig = scene.add(junction, name, [
                {"type": "MeshRenderer", "mesh": "traffic_signal"},
                {"type": "BoxCollider", "center": [0, 2, 0], "size": [0.3, 4, 0.3]}],
                position=[sx * (ROAD_HALF + 3), 0, sz * (ROAD_HALF + 3)], rotation=[0, yaw, 0])
            ns = yaw in (0, 180)
            for lamp, mesh in SIGNAL_LAMPS:
                scene.add(sig, lamp, [{"type": "MeshRenderer", "mesh": mesh}],
                          active=signal_phase(0, ns) == lamp)
            signals.append((name, ns))
        scene.add_component(junction, _signal_clip(signals))


def _places(scene, root):
    """The places of the levels beyond the grid's edges: the refinery's tanks east of it, the
    harbour quay's containers and the quarry's spoil heaps south of it."""
    p = scene.add(root, "Places")
    refinery = scene.add(p, "RefineryTanks")
    for k, (x, z) in enumerate([(500, 380), (525, 380), (500, 295), (525, 295)]):
        _prop(scene, refinery, "Tank%d" % k, "cylinder", [x, 0, z], [16, 14, 16])
    # South of the gate; the gate road runs at z 337.
    _prop(scene, p, "RefineryFence", "box", [470, 0, 305], [2, 2, 40])
    quay = scene.add(p, "HarbourQuay")
    for k, x in enumerate(range(230, 360, 30)):
        _prop(scene, quay, "Container%d" % k, "box", [x, 0, -232], [12, 2.6, 2.5])
    quarry = scene.add(p, "QuarrySpoil")
    for k, x in enumerate((-200, -170, -140)):
        _prop(scene, quarry, "Heap%d" % k, "box", [x, 0, -232], [14, 4, 8])
    _harbour_cranes(scene, p)
    _diner(scene, p)
    _fill_point(scene, p)
    _showroom(scene, p)
    _warehouse_yard(scene, p)
    _loading_yard(scene, p)


def _harbour_cranes(scene, parent):
    """Two quay cranes over the harbour road's finish (z -200): legs on the quay south of the kerb
    (z -206) and beyond the grid's south edge, the jib reaching out over the road well above any
    rig, so only the legs collide."""
    cranes = scene.add(parent, "HarbourCranes")
    for k, x in enumerate((290, 325)):
        crane = scene.add(cranes, "Crane%d" % k)
        for side, z in (("North", -209), ("South", -238)):
            for e, dx in (("West", -5), ("East", 5)):
                _prop(scene, crane, "Leg%s%s" % (side, e), "box", [x + dx, 0, z], [1, 26, 1])
        _prop(scene, crane, "Portal", "box", [x, 26, -223.5], [12, 2, 31], solid=False)
        # 28 m up: far over a 4.6 m cab, so the jib needs no collider
        _prop(scene, crane, "Jib", "box", [x, 28, -212], [2, 1.5, 44], solid=False)
        _prop(scene, crane, "Cab", "box", [x, 24, -205], [3, 2.5, 3], solid=False)


def _diner(scene, parent):
    """Level 3's diner on the north side of z 260 (kerb z 266): a lit shop front facing the street
    at the foot of the block's building, its awning 3.5 m clear of the kerb."""
    diner = scene.add(parent, "Diner")
    # building_shop_2 is 20 x 10 x 14 m with its front on +Z; turned to face the street (-Z)
    _static_box(scene, diner, "Restaurant", [-40, KERB, 276.5], [20, 10, 14],
                mesh="building_shop_2", yaw=180)
    for k, x in enumerate((-53, -27)):
        scene.add(diner, "Lamp%d" % k, [{"type": "MeshRenderer", "mesh": "street_lamp"}],
                  position=[x, KERB, 267.5], rotation=[0, 180, 0])


def _fill_point(scene, parent):
    """The fuel depot's fill point on z 340 (level 5's end, x -115 .. -135): a canopy over both
    lanes on pillars that stand on the pavements (kerbs at z 334 and 346), and the pump."""
    fill = scene.add(parent, "FillPointCanopy")
    for k, (x, z) in enumerate([(-112, 333), (-138, 333), (-112, 347.5), (-138, 347.5)]):
        _prop(scene, fill, "Pillar%d" % k, "cylinder", [x, KERB, z], [0.6, 6.5, 0.6])
    # 6.5 m up: clear of a 4.6 m cab; drawn only
    _prop(scene, fill, "Roof", "box", [-125, 6.5, 340], [30, 0.6, 18], solid=False)
    _prop(scene, fill, "Pump", "box", [-130, KERB, 348.5], [1.2, 2, 0.8])
    scene.add(fill, "Sign", [{"type": "MeshRenderer", "mesh": "road_sign"}],
              position=[-108, KERB, 348], rotation=[0, 180, 0])


# The showroom hall (level 0) on the main road's west side: `showroom_hall` is 34 x 8 x 24 m with
# its glass front on +Z; turned to face the road (+X), it stands on x -40..-16, z 15..49, its
# forecourt reaching to the kerb at x -6.
SHOWROOM = {"centre": [-28, KERB, 32], "size": [34, 8, 24], "front_x": -16}


def _showroom(scene, parent):
    """The hall with its lit glass front and sign (the display truck, shutter and turntable are
    the level's intro set), and lamps on its forecourt."""
    hall = scene.add(parent, "Showroom")
    _static_box(scene, hall, "Hall", SHOWROOM["centre"], SHOWROOM["size"], mesh="showroom_hall",
                yaw=90)
    for k, z in enumerate((12, 52)):
        scene.add(hall, "ForecourtLamp%d" % k, [{"type": "MeshRenderer", "mesh": "street_lamp"}],
                  position=[-8, KERB, z], rotation=[0, 270, 0])


# The warehouse of level 6 in its yard west of the quarry road (block x -294..-226, z -114..-46,
# paved flush): `building_warehouse` (30 x 9 x 20 m, door on +Z) turned to face the road, on
# x -282..-262, z -101..-71, its roller door at z -86 on the x -262 face.
WAREHOUSE = {"centre": [-272, 0, -86], "door_x": -262, "door_z": -86}


def _warehouse_yard(scene, parent):
    yard = scene.add(parent, "WarehouseYard")
    c = WAREHOUSE["centre"]
    _static_box(scene, yard, "Warehouse", c, [30, 9, 20], mesh="building_warehouse", yaw=90)
    # Containers along the yard's south and north edges, clear of the bay in front of the door
    # (z -96 .. -76) that the rig turns into.
    for k, (x, z) in enumerate(((-262, -108), (-249, -108), (-236, -108), (-250, -56),
                                (-264, -56))):
        _container(scene, yard, "Container%d" % k, [x, 0, z], 90, k)
    for k, (x, z) in enumerate(((-232, -112), (-232, -60), (-290, -110))):
        scene.add(yard, "Lamp%d" % k, [{"type": "MeshRenderer", "mesh": "street_lamp"}],
                  position=[x, 0, z], rotation=[0, 0 if z < -86 else 180, 0])
    # 0.1 m off the wall, so the pool never reaches into it
    _door_pool(scene, yard, [WAREHOUSE["door_x"] + 4.6, 0, WAREHOUSE["door_z"]])


def _door_pool(scene, parent, centre, depth=9.0):
    """The glow the lamp over a warehouse door throws on the ground before it: `lamp_pool` is
    9 x 9 m, drawn only (no light of its own); `depth` metres of it out from the wall."""
    scene.add(parent, "DoorPool", [{"type": "MeshRenderer", "mesh": "lamp_pool"}],
              position=centre, scale=[depth / 9.0, 1, 1] if depth != 9.0 else None)


def _container(scene, parent, name, base, yaw, k, stacked=False):
    """A 12 x 2.6 x 2.5 m shipping container (long along +Z before `yaw`), solid."""
    mesh = "shipping_container" if k % 2 == 0 else "shipping_container_blue"
    y = base[1] + (2.6 if stacked else 0)
    return _static_box(scene, parent, name, [base[0], y, base[2]], [2.5, 2.6, 12], mesh=mesh,
                       yaw=yaw)


def _loading_yard(scene, parent):
    """Level 1's loading yard east of the yard road (x -80): a shed facing the road on the block
    south of z 200, container stacks on the block north of it, lamps along both."""
    yard = scene.add(parent, "LoadingYard")
    _static_box(scene, yard, "Shed", [-58, KERB, 175], [30, 9, 20], mesh="building_warehouse",
                yaw=270)
    k = 0
    for x in (-66, -60, -52):
        for z in (216, 232, 246):
            if (x, z) == (-52, 246):
                continue  # room for the lamp
            _container(scene, yard, "Container%d" % k, [x, KERB, z], 0, k)
            if (k % 3) != 1:
                _container(scene, yard, "Container%dTop" % k, [x, KERB, z], 0, k + 1, True)
            k += 1
    for k, z in enumerate((162, 188, 210, 250)):
        scene.add(yard, "Lamp%d" % k, [{"type": "MeshRenderer", "mesh": "street_lamp"}],
                  position=[-71, KERB, z], rotation=[0, 270, 0])
    # The shed's door faces the road on x -68; the pavement ends at the kerb, x -74.
    _door_pool(scene, yard, [-70.8, KERB, 175], depth=5.4)


def _crossings(scene, root):
    """Zebra stripes where the walkers cross (the walkers themselves are rule content)."""
    c = scene.add(root, "Crossings")
    for k, (x, z, street_along_z) in enumerate(CROSSINGS):
        scene.add(c, "Crossing%d" % k, [{"type": "MeshRenderer", "mesh": "crosswalk"}],
                  position=[x, 0, z], rotation=None if street_along_z else [0, 90, 0])


def loop_lane(centre, cut=5.0):
    """A closed way round a block along street centre lines (x, z), in its right-hand lane,
    with a point every 10 m or less and each corner cut `cut` metres either side, so a car
    turns in two half turns; the first point comes again only at the end."""
    corners = right_lane(centre + centre[1:2])[1:-1]  # each corner between its two legs
    out = []
    for i, a in enumerate(corners):
        b = corners[(i + 1) % len(corners)]
        d = math.dist(a, b)
        u = ((b[0] - a[0]) / d, (b[1] - a[1]) / d)
        start, end = cut, d - cut  # along the leg from a to b
        n = max(1, math.ceil((end - start) / 10))
        out += [(round(a[0] + u[0] * (start + (end - start) * k / n), 3),
                 round(a[1] + u[1] * (start + (end - start) * k / n), 3)) for k in range(n + 1)]
    return out


def _lanes(scene, root):
    """The traffic's lanes: waypoint objects in driving order, by name."""
    lanes = scene.add(root, "Lanes")
    out = {}
    for name, centre in TRAFFIC_LOOPS.items():
        path = scene.add(lanes, name)
        out[name] = [scene.add(path, "Waypoint%d" % k, position=[x, 0, z])
                     for k, (x, z) in enumerate(loop_lane(centre))]
    return out


def on_lane(scene, lane, start):
    """A car standing at point `start` of `lane` (waypoint paths): its lane in the order it
    drives it from there, its position and its rotation facing the next point."""
    order = lane[start + 1:] + lane[:start + 1]
    at = scene.get(lane[start])["position"]
    to = scene.get(order[0])["position"]
    yaw = math.degrees(math.atan2(to[0] - at[0], to[2] - at[2]))
    return order, [at[0], 0.4, at[2]], [0, round(yaw, 2), 0]


def car_zone():
    """The "Car" zone round a traffic car, by which the truck's rule checks freeze it."""
    return {"name": "Zone", "tag": "Car", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.75, 0], "size": [2.4, 2, 5.5]}]}


def traffic_car(scene, parent, name, lane, start, mesh="car", max_speed=CAR_SPEED):
    """A traffic car on `lane` from its point `start`: a kinematic body that its CarMover drives
    from the player's axes (CarControl), with its "Car" zone."""
    order, position, rotation = on_lane(scene, lane, start)
    return scene.add(parent, name, [
        {"type": "Rigidbody", "mass": 1300},
        {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [1.8, 1.5, 4.4]},
        {"type": "CarMover", "maxSpeed": max_speed, "lane": order},
        {"type": "CarControl"},
        {"type": "MeshRenderer", "mesh": mesh}], [car_zone()],
        position=position, rotation=rotation)


# Traffic loops, clockwise round a block (right turns only, so a car never crosses the other
# lane); each shares its streets with the levels' ways only as their oncoming lane, 6 m from it
# (the harbour block's north and south sides along level 7's way), and passes no hold zone.
TRAFFIC_LOOPS = {"HarbourBlockLoop": [(260, -200), (260, -120), (340, -120), (340, -200),
                                      (260, -200)],
                 # the block east of the depot road that levels 2 and 4 drive round
                 "DepotBlockLoop": [(40, 60), (40, 150), (120, 150), (120, 60), (40, 60)],
                 # the block south of the yard's crossing, beside the yard road
                 "YardBlockLoop": [(-150, 150), (-150, 200), (-80, 200), (-80, 150),
                                   (-150, 150)]}

# Junctions with signals (x, z of the crossing centre lines): where the levels turn.
SIGNALLED_JUNCTIONS = [(0, 60), (0, 340), (120, 340), (-80, 60), (200, 60), (-80, 340),
                       (120, 60), (200, 200), (-150, 60), (-220, 60), (120, -120), (340, 340)]
# Walkers' crossings: (x, z, whether the street runs along z).
CROSSINGS = [(0, 100, True), (-80, 200, True), (250, -120, False)]


def build(scene):
    """Adds the city's world under /City/World."""
    _roads(scene)
    root = scene.add(scene.paths["city"], "World")
    _blocks(scene, root)
    _tunnels(scene, root)
    _signals(scene, root)
    _places(scene, root)
    _crossings(scene, root)
    scene.paths["city_lanes"] = _lanes(scene, root)
    return root
