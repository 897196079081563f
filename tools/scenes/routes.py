"""The levels' routes (the parking levels' corners stand in their layouts in gen_scene_parking.py): the way a truck drives each level, from its spawn to the volume that ends it.

A route is a `Route` component on the level's root (docs/scene-format.md): world points in driving
order, on the road, at most `MAX_GAP` metres apart. Here each route is written as the corners of
its way and filled in between, so the straight legs below are the lanes the truck follows; each
leg keeps the truck (2.6 m wide, 7.5 m long, and its trailer behind it) clear of the level's fail
volumes, kerbs and walls.
"""
import math

import world_city
import world_offroad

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


# City level index L -> its way along the street centre lines (x, z), corner by corner; the truck
# drives it in the right-hand lane (world_city.right_lane). Levels 0..4 start at the depot gate
# (Pos[0], x 0 facing north); 5..9 at their own spawns. Turns at the underpass (x 0, z 150) and
# at the quarry tunnel (x -220, z -40) are walled off, and routes keep east of the school yard.
CITY = [
    # L0: the showroom up the main road, through the underpass, east and north to the depot yard.
    [(0, 0), (0, 340), (120, 340), (120, 480), (190, 480)],
    # L1: north, west, then up the 30 km/h yard road past the crane to the delivery marker.
    [(0, 0), (0, 60), (-80, 60), (-80, 340), (-200, 340)],
    # L2: the convoy: east along z 60, the city view on the way north at x 200, the tank farm.
    [(0, 0), (0, 60), (200, 60), (200, 420), (340, 420)],
    # L3: the diner: up the main road, west along its front past the view, north to the car park.
    [(0, 0), (0, 260), (-80, 260), (-80, 420), (-150, 420)],
    # L4: the refinery run: east, up x 120, east along the refinery road to its gate.
    [(0, 0), (0, 60), (120, 60), (120, 340), (440, 340)],
    # L5: the fuel depot: east out of the depot road, north, then west to the fill point.
    [(130, 200), (200, 200), (200, 340), (-120, 340)],
    # L6: the warehouse: south down x -150, west, south through the quarry road tunnel, then right
    # into the warehouse yard to its door (the lane lies on the door's line, z -86).
    [(-150, 420), (-150, 60), (-220, 60), (-220, -89), (-252, -89)],
    # L7: the harbour: west along z -120, south, east along the slow harbour road to the cranes.
    [(400, -120), (120, -120), (120, -200), (330, -200)],
    # L8: the quarry: up the quarry road past the mid-route view, east, south, west to its floor.
    [(-220, -220), (-220, 60), (-150, 60), (-150, -200), (-195, -200)],
    # L9: the refinery night delivery: east along z 480, south down x 340, east to the gate.
    [(60, 480), (340, 480), (340, 340), (440, 340)],
]


def city(level):
    return component(_flat(world_city.right_lane(CITY[level])))


def city_start(level):
    """Where level `level`'s truck starts and its heading in degrees (0 north, 90 east)."""
    lane = world_city.right_lane(CITY[level])
    (x0, z0), (x1, z1) = lane[0], lane[1]
    return [x0, z0], round(math.degrees(math.atan2(x1 - x0, z1 - z0))) % 360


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


def offroad(stage):
    """Off-road stage `stage`'s way along the track's centre line, from its spawn to its finish
    volume; it counts while "LevelOkay" holds the stage being driven (the key is missing, and
    reads 0, on the first stage)."""
    return {"type": "Route", "points": world_offroad.stage_route(stage, MAX_GAP), "reach": REACH,
            "stageKey": "LevelOkay", "stage": stage}
