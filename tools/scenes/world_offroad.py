"""The off-road world of the mission scene: a hilly dirt track from the quarry to the ridge, over a
river ford, in eleven stages (format: docs/scene-format.md).

The track is a centre line laid out as straights and arcs east of the city, with a height at every
metre along it. The ground is a heightfield in square tiles (`TerrainCollider`, drawn by the
renderer from the same heights) that covers a corridor along the track: flat across the track's
width at the track's height, rising into hills away from it. Stage s runs from its spawn to its
finish volume; between a finish and the next spawn the track is level and straight, so a truck and
its trailer stand level there.

Units: metres, degrees of yaw (0 = +z, 90 = +x), grades as rise over run.
"""
import math

CELL = 4.0  # metres between heightfield samples
TILE_CELLS = 8  # cells along a tile's side (9 x 9 samples, 32 m)
TILE = CELL * TILE_CELLS
CORRIDOR = 36.0  # metres from the centre line that tiles cover at least
HALF_ROAD = 5.0  # metres: the flat bed either side of the centre line
SHOULDER = 26.0  # metres over which the ground rises from the road bed into the hills

START = (1200.0, 200.0)  # x, z of the track's first point
START_YAW = 90.0
LEAD_IN = 40.0  # metres of track behind stage 0's spawn (its trailer stands on it)
GAP = 20.0  # metres from a finish volume to the next stage's spawn
LEAD_OUT = 60.0  # metres of track past the last finish
LEVEL = 35.0  # metres of level track either side of a stage's finish and spawn
SMOOTH = 30.0  # metres over which a change of grade is rounded off
MAX_GRADE = 0.10  # the steepest the track gets; truck 0 with its trailer climbs it from rest
BASE_HEIGHT = 2.0  # metres: the track's height at its start

# Stage s: its length (spawn to finish, metres), its bends as ("S", metres) straights and
# ("L"/"R", radius, degrees) arcs that together take exactly that length, and the grades of its
# middle part as (metres, grade) runs, level after the last.
STAGES = [
    # 0: out of the quarry, a swing south and back east, a gentle climb.
    (380, [("S", 60), ("R", 90, 45), ("S", 60), ("L", 90, 45), ("S", None)],
     [(120, 0.05), (80, 0.0), (90, -0.03)]),
    # 1: north over the first hill.
    (420, [("S", 50), ("L", 70, 80), ("S", 100), ("R", 70, 80), ("S", None)],
     [(140, 0.07), (40, 0.0), (140, -0.05)]),
    # 2: through a dip and up a long bend.
    (360, [("S", 70), ("R", 80, 70), ("S", 70), ("L", 80, 70), ("S", None)],
     [(90, -0.06), (60, 0.02), (120, 0.06)]),
    # 3: the ridge climb, the steepest slope of the route, round a wide bend.
    (400, [("S", 60), ("L", 110, 60), ("S", 155), ("R", 110, 30), ("S", None)],
     [(140, MAX_GRADE), (80, 0.05), (60, 0.0)]),
    # 4: down off the ridge.
    (380, [("S", 40), ("R", 75, 90), ("S", 120), ("L", 75, 45), ("S", None)],
     [(130, -0.08), (130, -0.04)]),
    # 5: down to the river, through the ford, and up the far bank.
    (400, [("S", 60), ("L", 90, 45), ("S", 209.3), ("R", 90, 30), ("S", None)],
     [(110, -0.07), (50, 0.0), (120, 0.07)]),
    # 6: rolling ground along the river valley.
    (380, [("S", 50), ("R", 80, 60), ("S", 80), ("L", 80, 75), ("S", None)],
     [(110, 0.05), (110, -0.05), (60, 0.03)]),
    # 7: a climb through the woods and a drop to the saddle.
    (420, [("S", 45), ("L", 70, 70), ("S", 110), ("R", 70, 70), ("S", None)],
     [(170, 0.08), (40, 0.0), (100, -0.06)]),
    # 8: down the saddle, up the next rise.
    (380, [("S", 60), ("R", 85, 60), ("S", 100), ("L", 85, 60), ("S", None)],
     [(140, -0.07), (140, 0.04)]),
    # 9: over the shoulder of the hill.
    (360, [("S", 40), ("L", 80, 50), ("S", 90), ("R", 80, 50), ("S", None)],
     [(100, 0.06), (40, 0.0), (120, -0.05)]),
    # 10: the last run down to the depot.
    (400, [("S", 50), ("R", 90, 40), ("S", 160), ("L", 90, 40), ("S", None)],
     [(140, 0.03), (150, -0.06)]),
]
FORD_STAGE = 5
FORD_DEPTH = 0.4  # metres of water over the ford's bed
RIVER_HALF_WIDTH = 14.0  # metres
RIVER_HALF_LENGTH = 130.0  # metres either side of the ford, along the river
RIVER_DEPTH = 2.5  # metres below the water away from the ford


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def _arc_length(cmd):
    return cmd[1] if cmd[0] == "S" else cmd[1] * math.radians(cmd[2])


class Track:
    """The centre line, one point per metre: x, z, yaw and height by station (metres from the
    track's first point)."""

    def __init__(self):
        self.spawns, self.finishes = [], []  # stations
        program = [("S", LEAD_IN)]
        station = LEAD_IN
        grades = []  # (from station, to station, grade)
        for s, (length, bends, runs) in enumerate(STAGES):
            # The last straight takes what the bends leave of the stage's length.
            rest = length - sum(_arc_length(c) for c in bends[:-1])
            assert bends[-1][0] == "S" and rest >= 10, "stage %d: its bends are too long" % s
            bends = bends[:-1] + [("S", rest)]
            total = length
            self.spawns.append(station)
            at = station + LEVEL - 10
            for run, grade in runs:
                grades.append((at, at + run, grade))
                at += run
            assert at <= station + length - LEVEL, "stage %d climbs into its finish" % s
            program += bends
            station += total
            self.finishes.append(station)
            program.append(("S", GAP if s + 1 < len(STAGES) else LEAD_OUT))
            station += GAP if s + 1 < len(STAGES) else LEAD_OUT
        self.length = station
        self._lay_out(program)
        self._profile(grades)

    def _lay_out(self, program):
        x, z = START
        yaw = START_YAW
        self.x, self.z, self.yaw = [x], [z], [yaw]
        carry = 0.0  # metres of the current command already walked past the last point
        for cmd in program:
            length = _arc_length(cmd)
            turn = 0.0
            if cmd[0] != "S":
                turn = (1 if cmd[0] == "R" else -1) * cmd[2] / length  # degrees per metre
            walked = carry
            while walked + 1.0 <= length + 1e-9:
                # One metre along the command: a chord of the arc.
                mid = yaw + turn * 0.5
                x += math.sin(math.radians(mid))
                z += math.cos(math.radians(mid))
                yaw += turn
                walked += 1.0
                self.x.append(x)
                self.z.append(z)
                self.yaw.append(yaw)
            carry = walked - length
            # Whatever is left of the command (under a metre) bends the next point.
            rest = length - walked
            if rest > 1e-9:
                yaw += turn * rest
                carry = -rest
        self.n = len(self.x)

    def _profile(self, grades):
        g = [0.0] * self.n
        for a, b, grade in grades:
            for i in range(int(math.ceil(a)), min(self.n, int(b))):
                g[i] = grade
        # Rounded changes of grade: a moving average over SMOOTH metres.
        half = int(SMOOTH / 2)
        sm = []
        acc = sum(g[0:half])
        for i in range(self.n):
            hi, lo = i + half, i - half - 1
            if hi < self.n:
                acc += g[hi]
            if lo >= 0:
                acc -= g[lo]
            sm.append(acc / (min(self.n - 1, hi) - max(0, lo + 1) + 1))
        self.grade = sm
        y = [BASE_HEIGHT]
        for i in range(1, self.n):
            y.append(y[-1] + (sm[i - 1] + sm[i]) / 2)
        self.y = y

    def _index(self, station):
        return min(self.n - 1, max(0, int(round(station))))

    def at(self, station):
        """[x, y, z] of the centre line at `station`."""
        i = min(self.n - 2, max(0, int(math.floor(station))))
        f = min(1.0, max(0.0, station - i))
        return [self.x[i] + (self.x[i + 1] - self.x[i]) * f,
                self.y[i] + (self.y[i + 1] - self.y[i]) * f,
                self.z[i] + (self.z[i + 1] - self.z[i]) * f]

    def yaw_at(self, station):
        return self.yaw[self._index(station)]

    def height(self, station):
        return self.at(station)[1]


class River:
    """A straight river across the track at the ford, in the middle of its stage's level-bottom
    run: shallow over the ford's bed, deep elsewhere, closed off at both ends."""

    def __init__(self, track):
        length, bends, runs = STAGES[FORD_STAGE]
        at = track.spawns[FORD_STAGE] + LEVEL - 10
        for run, grade in runs:
            if grade == 0.0:
                self.station = at + run / 2
                break
            at += run
        c = track.at(self.station)
        self.centre = c
        self.water = c[1] + FORD_DEPTH
        # The river runs square to the track at the ford.
        self.yaw = track.yaw_at(self.station) + 90
        r = math.radians(self.yaw)
        self.along = (math.sin(r), math.cos(r))

    def local(self, x, z):
        """(metres along the river from the ford, metres across it)."""
        dx, dz = x - self.centre[0], z - self.centre[2]
        return dx * self.along[0] + dz * self.along[1], dx * self.along[1] - dz * self.along[0]

    def bed(self, x, z):
        """The river's ground at (x, z): its bed inside the channel, banks rising outside."""
        a, c = self.local(x, z)
        depth = FORD_DEPTH + (RIVER_DEPTH - FORD_DEPTH) * smoothstep(10, 30, abs(a))
        depth *= 1 - smoothstep(RIVER_HALF_LENGTH - 30, RIVER_HALF_LENGTH - 5, abs(a))
        across = abs(c) / RIVER_HALF_WIDTH
        if across <= 1:
            return self.water - depth * (1 - across * across)
        return self.water + (abs(c) - RIVER_HALF_WIDTH) * 0.6


def hills(x, z):
    """Rolling ground, metres about a level, smooth over tens of metres."""
    return (5.0 * math.sin(x / 73.0 + 0.5) * math.cos(z / 91.0)
            + 3.0 * math.sin((x + z) / 41.0) + 1.5 * math.cos((x - 2 * z) / 29.0))


class Ground:
    """Heights and surface kinds on the sample lattice (CELL apart, lattice point (i, j) at
    x = i * CELL, z = j * CELL) of the tiles that cover the corridor."""

    GRASS, TRACK, RIVERBED = 0, 1, 2

    def __init__(self, track, river):
        self.track, self.river = track, river
        self.tiles = self._tiles()
        near = self._nearest(step=1, radius=HALF_ROAD + SHOULDER + CELL)
        far = self._nearest(step=16, radius=CORRIDOR + TILE * 1.5)
        self.height, self.surface, self.distance = {}, {}, {}
        for key in self._samples():
            x, z = key[0] * CELL, key[1] * CELL
            if key in near:
                station, d = self._refine(x, z, near[key][1])
            elif key in far:
                station, d = far[key][1], math.sqrt(far[key][0])
            else:
                station, d = self._farthest(x, z)
            base = track.height(station)
            w = smoothstep(HALF_ROAD + 1, HALF_ROAD + SHOULDER, d)
            # Away from the track the ground rises into a valley side with hills on it.
            h = base + w * (hills(x, z) + 3.0 + 0.1 * max(0.0, d - HALF_ROAD - SHOULDER))
            kind = self.TRACK if d <= HALF_ROAD + 0.5 else self.GRASS
            r = river.bed(x, z)
            if r < h:
                h = r
                if r < river.water and kind != self.TRACK:
                    kind = self.RIVERBED
            self.height[key] = h
            self.surface[key] = kind
            self.distance[key] = d

    def _tiles(self):
        tiles = set()
        t = self.track
        reach = int(math.ceil(CORRIDOR / TILE)) + 1
        for i in range(0, t.n, 8):
            ti, tj = int(math.floor(t.x[i] / TILE)), int(math.floor(t.z[i] / TILE))
            for a in range(ti - reach, ti + reach + 1):
                for b in range(tj - reach, tj + reach + 1):
                    # Distance from the point to the tile's square.
                    dx = max(a * TILE - t.x[i], 0, t.x[i] - (a + 1) * TILE)
                    dz = max(b * TILE - t.z[i], 0, t.z[i] - (b + 1) * TILE)
                    if dx * dx + dz * dz <= CORRIDOR * CORRIDOR:
                        tiles.add((a, b))
        # The river's banks to both its closed ends.
        rv = self.river
        for k in range(-int(RIVER_HALF_LENGTH), int(RIVER_HALF_LENGTH) + 1, 8):
            x, z = rv.centre[0] + rv.along[0] * k, rv.centre[2] + rv.along[1] * k
            for a in range(int(math.floor((x - 40) / TILE)), int(math.floor((x + 40) / TILE)) + 1):
                for b in range(int(math.floor((z - 40) / TILE)),
                               int(math.floor((z + 40) / TILE)) + 1):
                    tiles.add((a, b))
        return sorted(tiles)

    def _samples(self):
        keys = set()
        for a, b in self.tiles:
            for j in range(TILE_CELLS + 1):
                for i in range(TILE_CELLS + 1):
                    keys.add((a * TILE_CELLS + i, b * TILE_CELLS + j))
        return sorted(keys)

    def _nearest(self, step, radius):
        """Lattice point -> (squared distance, station) of the nearest centre-line point among
        every `step`-th one within `radius`."""
        best = {}
        t = self.track
        r = int(math.ceil(radius / CELL))
        r2 = radius * radius
        for k in range(0, t.n, step):
            ci, cj = int(round(t.x[k] / CELL)), int(round(t.z[k] / CELL))
            for i in range(ci - r, ci + r + 1):
                dx = i * CELL - t.x[k]
                for j in range(cj - r, cj + r + 1):
                    dz = j * CELL - t.z[k]
                    d2 = dx * dx + dz * dz
                    if d2 <= r2:
                        old = best.get((i, j))
                        if old is None or d2 < old[0]:
                            best[(i, j)] = (d2, k)
        return best

    def _farthest(self, x, z):
        """(station, distance) of the nearest of every 16th centre-line point, for the few
        points out of the reach of `_nearest` (the river's far ends)."""
        t = self.track
        d2, k = min(((t.x[k] - x) ** 2 + (t.z[k] - z) ** 2, k) for k in range(0, t.n, 16))
        return k, math.sqrt(d2)

    def _refine(self, x, z, k):
        """(station, distance) of (x, z) projected onto the centre line near point k."""
        t = self.track
        r = math.radians(t.yaw[k])
        fx, fz = math.sin(r), math.cos(r)
        dx, dz = x - t.x[k], z - t.z[k]
        along = dx * fx + dz * fz
        station = min(t.n - 1.0, max(0.0, k + along))
        return station, abs(dx * fz - dz * fx)

    def tile_heights(self, a, b, origin_y):
        rows = []
        for j in range(TILE_CELLS + 1):
            for i in range(TILE_CELLS + 1):
                key = (a * TILE_CELLS + i, b * TILE_CELLS + j)
                rows.append(round(self.height[key] - origin_y, 2))
        return rows

    def tile_surface(self, a, b):
        """The tile's kinds as one digit a sample, in the order of its heights."""
        return "".join(str(self.surface[(a * TILE_CELLS + i, b * TILE_CELLS + j)])
                       for j in range(TILE_CELLS + 1) for i in range(TILE_CELLS + 1))

    def at(self, x, z):
        """The ground's height under (x, z) as the heightfield's triangles give it (nearest-cell
        bilinear, close enough for placing things)."""
        i, j = x / CELL, z / CELL
        i0, j0 = int(math.floor(i)), int(math.floor(j))
        fi, fj = i - i0, j - j0
        h = self.height
        return ((h[(i0, j0)] * (1 - fi) + h[(i0 + 1, j0)] * fi) * (1 - fj)
                + (h[(i0, j0 + 1)] * (1 - fi) + h[(i0 + 1, j0 + 1)] * fi) * fj)


_WORLD = None


def world():
    """The track, the river and the ground, built once per run."""
    global _WORLD
    if _WORLD is None:
        track = Track()
        river = River(track)
        _WORLD = (track, river, Ground(track, river))
    return _WORLD


def stage_route(s, gap=20.0):
    """Stage s's way on the centre line, from its spawn to the middle of its finish volume."""
    track = world()[0]
    a, b = track.spawns[s], track.finishes[s]
    n = max(1, int(math.ceil((b - a) / gap)))
    return [[round(v, 2) for v in track.at(a + (b - a) * k / n)] for k in range(n + 1)]


def add_terrain(scene, parent, make_obj):
    """The ground tiles, the river's water, under `parent`."""
    track, river, ground = world()
    tiles = scene.add(parent, "Terrain", comment="heightfield tiles; the renderer draws them "
                      "from their own heights")
    kids = []
    for a, b in ground.tiles:
        centre = [(a + 0.5) * TILE, 0, (b + 0.5) * TILE]
        kids.append(make_obj("Tile_%d_%d" % (a, b), [
            {"type": "TerrainCollider", "columns": TILE_CELLS + 1, "rows": TILE_CELLS + 1,
             "cellSize": CELL, "heights": ground.tile_heights(a, b, 0),
             "surface": ground.tile_surface(a, b)},
            {"type": "MeshRenderer", "mesh": "terrain"}], position=centre))
    scene.get(tiles)["children"] = kids
    return tiles


def _hash01(i, j, salt):
    """A fixed pseudo-random number in 0..1 for lattice point (i, j): the same on every run."""
    h = (i * 73856093) ^ (j * 19349663) ^ (salt * 83492791)
    h = (h ^ (h >> 13)) * 1274126177 & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def add_scenery(scene, parent, make_obj):
    """Trees on the valley sides, clear of the track and the river, and a pair of lamps at every
    finish so a driver sees the stage's end from afar."""
    track, river, ground = world()
    root = scene.add(parent, "Scenery", comment="looks only: no colliders")
    kids = []
    for (i, j) in sorted(ground.height):
        d = ground.distance[(i, j)]
        if d < 12 or d > 45 or _hash01(i, j, 1) > 0.02:
            continue
        y = ground.height[(i, j)]
        if y < river.water + 0.5 or ground.surface[(i, j)] != Ground.GRASS:
            continue
        mesh = "tree_tall" if _hash01(i, j, 2) < 0.3 else "tree"
        kids.append(make_obj("Tree_%d_%d" % (i, j), [{"type": "MeshRenderer", "mesh": mesh}],
                             position=[i * CELL, round(y, 2), j * CELL],
                             rotation=[0, round(360 * _hash01(i, j, 3)), 0]))
    for s, st in enumerate(track.finishes):
        p = track.at(st)
        yaw = track.yaw_at(st)
        for side in (-1, 1):
            r = math.radians(yaw + 90 * side)
            x, z = p[0] + math.sin(r) * 7, p[2] + math.cos(r) * 7
            # The lamp's head reaches out along its +Z: over the track.
            kids.append(make_obj("FinishLamp%d%s" % (s + 1, "L" if side < 0 else "R"),
                                 [{"type": "MeshRenderer", "mesh": "street_lamp"}],
                                 position=[x, ground.at(x, z), z],
                                 rotation=[0, (yaw - 90 * side) % 360, 0]))
    scene.get(root)["children"] = kids
    return root


def river_water(scene, parent, with_scroll):
    """The water surface over the river and its ford."""
    river = world()[1]
    comps = [{"type": "MeshRenderer", "mesh": "river_plane"}]
    if with_scroll:
        comps.append({"type": "Scrollwater", "scrollSpeed": 0.05})
    # The plane's mesh stands 5 cm over its object.
    pos = [river.centre[0], river.water - 0.05, river.centre[2]]
    return scene.add(parent, "RiverWater", comps, position=pos, rotation=[0, river.yaw, 0],
                     scale=[RIVER_HALF_WIDTH * 2 + 24, 1, RIVER_HALF_LENGTH * 2 - 40])


def river_fail_volumes():
    """(name, centre, yaw, size) of the deep water either side of the ford, clear of the track."""
    river = world()[1]
    out = []
    for side, name in ((1, "RiverFailUpstream"), (-1, "RiverFailDownstream")):
        a0, a1 = 30.0, RIVER_HALF_LENGTH - 35
        mid = side * (a0 + a1) / 2
        x = river.centre[0] + river.along[0] * mid
        z = river.centre[2] + river.along[1] * mid
        out.append((name, [round(x, 3), round(river.water - 1.5, 3), round(z, 3)], river.yaw,
                    [a1 - a0, 4, RIVER_HALF_WIDTH * 2 - 4]))
    return out


def spawn(s):
    """(truck position, trailer position, yaw) of stage s: the truck's origin a ride height over
    the level track, its trailer 11 m behind."""
    track = world()[0]
    st = track.spawns[s]
    p = track.at(st)
    yaw = track.yaw_at(st)
    r = math.radians(yaw)
    t = [p[0] - math.sin(r) * 11, p[1], p[2] - math.cos(r) * 11]
    return ([p[0], p[1] + 0.5, p[2]], [t[0], t[1] + 0.5, t[2]], yaw)


def finish(s):
    """(centre, yaw) of stage s's finish volume, standing on the track."""
    track = world()[0]
    st = track.finishes[s]
    p = track.at(st)
    return [p[0], p[1] + 1.5, p[2]], track.yaw_at(st)


def midway(s):
    """(point on the track, yaw) halfway along stage s."""
    track = world()[0]
    st = (track.spawns[s] + track.finishes[s]) / 2
    p = track.at(st)
    return [p[0], p[1] + 1.0, p[2]], track.yaw_at(st)


def beside_start():
    """A point 30 m to the left of the track's first metres, off the route."""
    track, _, ground = world()
    p = track.at(10)
    r = math.radians(track.yaw_at(10) - 90)
    x, z = p[0] + math.sin(r) * 30, p[2] + math.cos(r) * 30
    return [round(x, 3), round(ground.at(x, z) + 1, 3), round(z, 3)]


if __name__ == "__main__":
    t, rv, g = world()
    print("track %.0f m, %d tiles, %d samples" % (t.length, len(g.tiles), len(g.height)))
    print("max grade %.3f" % max(abs(v) for v in t.grade))
    for s in range(len(STAGES)):
        print(s, [round(v) for v in t.at(t.spawns[s])], round(t.yaw_at(t.spawns[s])))
    print("end", [round(v) for v in t.at(t.length - 1)])
    print("ford", [round(v, 2) for v in rv.centre], "water", round(rv.water, 2))
