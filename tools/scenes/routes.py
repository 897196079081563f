"""The levels' routes (the parking levels' corners stand in their layouts in gen_scene_parking.py): the way a truck drives each level, from its spawn to the volume that ends it.

A route is a `Route` component on the level's root (docs/scene-format.md): world points in driving
order, on the road, at most `MAX_GAP` metres apart. Here each route is written as the corners of
its way and filled in between, so the straight legs below are the lanes the truck follows; each
leg keeps the truck (2.6 m wide, 7.5 m long, and its trailer behind it) clear of the level's fail
volumes, kerbs and walls.
"""
import math

MAX_GAP = 20  # metres between neighbouring points (the game allows up to 25)
REACH = 12  # metres: the route arrow moves on to the next point within this distance


def fill(corners, gap=MAX_GAP):
    """The corners with points added on every leg so that no two neighbours are over `gap` apart."""
    pts = [list(map(float, corners[0]))]
    for a, b in zip(corners, corners[1:]):
        d = math.dist(a, b)
        n = max(1, math.ceil(d / gap))
        for i in range(1, n + 1):
            pts.append([a[k] + (b[k] - a[k]) * i / n for k in range(3)])
    return [[round(v, 2) for v in p] for p in pts]


def component(corners):
    return {"type": "Route", "points": fill(corners), "reach": REACH}


def _flat(corners_xz, y=0):
    return [[x, y, z] for x, z in corners_xz]


# City level index L -> the corners of its route in x, z (metres, on the road at y 0). Levels 0..4
# start at the depot gate (Pos[0], facing north); 5..9 at their own spawns.
CITY = [
    # L0: the showroom up the main road, through the underpass, to the depot yard.
    [(0, 0), (0, 300)],
    # L1: north, then west into the 30 km/h yard road, the delivery marker at its end.
    [(0, 0), (0, 30), (-50, 70), (-50, 212), (-90, 220), (-100, 220)],
    # L2: the convoy: the city view on the road north at x 60, then east to the tank farm.
    [(0, 0), (0, 40), (60, 80), (60, 250), (200, 250)],
    # L3: the diner: up the main road, west along its front past the view, then the car park.
    [(0, 0), (0, 315), (-45, 315), (-45, 420), (-120, 420)],
    # L4: the refinery run: up the main road and east along z 330 to the refinery gate.
    [(0, 0), (0, 330), (440, 330)],
    # L5: the fuel depot: east out of the depot road, north, then west to the fill point.
    [(120, 200), (160, 200), (160, 300), (-165, 300)],
    # L6: the warehouse: south out of its quarter, round the block, north to the door.
    [(-150, 260), (-150, 220), (-200, 220), (-200, 300), (-200, 335)],
    # L7: the harbour: west past the crossing, south, along the slow harbour road to the cranes.
    [(260, -120), (240, -120), (240, -160), (330, -160), (330, -210)],
    # L8: the quarry: up the quarry road past the mid-route view, back south to the quarry floor.
    [(-220, -180), (-220, -100), (-200, -100), (-200, -255), (-240, -255)],
    # L9: the refinery night delivery: east along the refinery road, south to the gate.
    [(300, 420), (440, 420), (440, 330)],
]


def city(level):
    return component(_flat(CITY[level]))


# A lesson's way through the school yard (tools/scenes/world_school.py), in the lanes' middles:
# (x, z, r) corners from its spawn to its finish, r the radius in metres of the turn at a corner
# (0 where the way runs straight on). Left turns swing wide across the oncoming lane; right turns
# swing out to the middle of the side street, so that the trailer, which cuts inside, clears the
# corner, and then settle into the lane.
LEFT_TURN = 14
RIGHT_TURN = 12


def _lessons():
    import world_school as y
    return [
        # L0: north, left into cross street 1, right up the west road to the finish.
        [(y.NB_LANE, -200, 0), (y.NB_LANE, y.westbound(0), LEFT_TURN),
         (y.WEST, y.westbound(0), RIGHT_TURN), (y.WEST_NB_LANE, y.westbound(0) + 40, 0),
         (y.WEST_NB_LANE, -95, 0)],
        # L1: the stop line before cross street 2, left there, right up the west road.
        [(y.NB_LANE, -130, 0), (y.NB_LANE, y.westbound(1), LEFT_TURN),
         (y.WEST, y.westbound(1), RIGHT_TURN), (y.WEST_NB_LANE, y.westbound(1) + 40, 0),
         (y.WEST_NB_LANE, -25, 0)],
        # L2: along the red line, the stop line at cross street 3, left into cross street 4.
        [(y.NB_LANE, -60, 0), (y.NB_LANE, y.westbound(3), LEFT_TURN),
         (y.WEST + 13.5, y.westbound(3), 0)],
        # L3: the signal at cross street 4, right into cross street 5's dead end.
        [(y.NB_LANE, 10, 0), (y.NB_LANE, y.JUNCTIONS[4], RIGHT_TURN),
         (y.EAST_END - 12, y.JUNCTIONS[4], 0)],
        # L4: the slow stretch, the stop line at cross street 5, right into cross street 6.
        [(y.NB_LANE, 80, 0), (y.NB_LANE, y.JUNCTIONS[5], RIGHT_TURN),
         (y.EAST_END - 12, y.JUNCTIONS[5], 0)],
    ]


def rounded(corners, step=3):
    """The (x, z, r) corners as a polyline with each corner of radius r > 0 drawn as an arc of
    points about `step` metres apart."""
    out = [(corners[0][0], corners[0][1])]
    for (ax, az, _), (bx, bz, r), (cx, cz, _) in zip(corners, corners[1:], corners[2:]):
        if r <= 0:
            out.append((bx, bz))
            continue
        din = math.atan2(bx - ax, bz - az)  # heading in, radians (0 = +z)
        dout = math.atan2(cx - bx, cz - bz)
        turn = math.remainder(dout - din, 2 * math.pi)
        t = r * math.tan(abs(turn) / 2)  # corner to the arc's ends
        start = (bx - math.sin(din) * t, bz - math.cos(din) * t)
        side = 1 if turn > 0 else -1  # +1: a right turn (clockwise seen from above)
        centre = (start[0] + math.cos(din) * r * side, start[1] - math.sin(din) * r * side)
        n = max(2, math.ceil(abs(turn) * r / step))
        a0 = math.atan2(start[0] - centre[0], start[1] - centre[1])
        for i in range(n + 1):
            a = a0 + turn * i / n
            out.append((centre[0] + math.sin(a) * r, centre[1] + math.cos(a) * r))
    out.append((corners[-1][0], corners[-1][1]))
    return out


LESSONS = _lessons()


def lesson(m):
    return component(_flat(rounded(LESSONS[m])))


def offroad(points):
    """One route through all eleven stages: each stage starts on it and ends at the next
    stage's start, so the arrow picks up from where a stage's truck stands."""
    return component(points)
