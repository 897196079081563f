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
# Beyond the corridor: coarser tiles of hills out to where no camera by the track sees further
# (the farthest far clip is 280 m), a wall that keeps trucks on the land by the track, woods,
# rocks and a few lit farms.
FAR_CELL = 32.0  # metres between the far hills' samples: one a corridor tile
FAR_BLOCK = 8  # corridor tiles along a far tile's side at most (256 m)
FAR_REACH = 330.0  # metres from the centre line that the far hills cover at least
WALL = 30.0  # metres from the centre line to the boundary wall
WALL_TOP = 1.6  # metres the wall stands above the ground
WALL_FOOT = 2.5  # metres it reaches below the ground, so no dip under it opens a gap
WALL_STEP = 16.0  # metres between the wall's corners at most
FARMS = [(1, 1, 150.0), (4, -1, 170.0), (7, 1, 160.0), (9, -1, 150.0)]  # (stage, side, metres)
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
        # Deep away from the ford; past the boundary wall the river runs on into the hills.
        depth = FORD_DEPTH + (RIVER_DEPTH - FORD_DEPTH) * smoothstep(10, 30, abs(a))
        across = abs(c) / RIVER_HALF_WIDTH
        if across <= 1:
            return self.water - depth * (1 - across * across)
        return self.water + (abs(c) - RIVER_HALF_WIDTH) * 0.6


def cover(x, z, kind):
    """What grows on grass at (x, z) beyond the wall: woods in patches a few hundred metres
    across, a few rocks in the clearings, else grass."""
    patch = (math.sin(x / 57.0 + 1.3) * math.cos(z / 43.0 - 0.7)
             + 0.6 * math.sin((0.6 * x + z) / 31.0) + 0.4 * math.cos((x - 0.3 * z) / 97.0))
    if patch > 0.45:
        return Ground.WOODS
    if patch < -0.2 and _hash01(int(x), int(z), 7) < 0.05:
        return Ground.ROCKS
    return kind


def big_hills(x, z):
    """The larger hills of the land around the valley, metres: crests 20 to 40 m over the
    track a few hundred metres out."""
    return (9.0 * math.sin(x / 190.0 + 1.0) * math.cos(z / 160.0 - 0.4)
            + 6.0 * math.sin((x - z) / 120.0) + 4.0 * math.cos((x + 0.5 * z) / 77.0) + 10.0)


def hills(x, z):
    """Rolling ground, metres about a level, smooth over tens of metres."""
    return (5.0 * math.sin(x / 73.0 + 0.5) * math.cos(z / 91.0)
            + 3.0 * math.sin((x + z) / 41.0) + 1.5 * math.cos((x - 2 * z) / 29.0))


class Ground:
    """Heights and surface kinds on the sample lattice (CELL apart, lattice point (i, j) at
    x = i * CELL, z = j * CELL) of the tiles that cover the corridor."""

    GRASS, TRACK, RIVERBED, WOODS, ROCKS = 0, 1, 2, 3, 4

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
            if kind == self.GRASS and d > WALL + 4:
                kind = cover(x, z, kind)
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


class FarHills:
    """The hills beyond the corridor to FAR_REACH, on a lattice FAR_CELL apart (every eighth
    corridor sample), in rectangular tiles that fill the 32 m squares the corridor leaves. They
    collide like the corridor, though the wall keeps trucks off them.
    Along the corridor's outer edge its samples between two far ones are set on the straight
    line between them, so the two meet without a crack."""

    STEP = int(FAR_CELL / CELL)  # corridor samples per far cell
    SQUARE = TILE_CELLS // STEP  # far cells per corridor tile

    def __init__(self, track, river, ground):
        self.track, self.river, self.ground = track, river, ground
        near = set(ground.tiles)
        free = set()
        for bi, bj in self._blocks():
            for a in range(FAR_BLOCK):
                for b in range(FAR_BLOCK):
                    q = (bi * FAR_BLOCK + a, bj * FAR_BLOCK + b)
                    if q not in near:
                        free.add(q)
        self.tiles = self._rectangles(free)
        self.height, self.surface = {}, {}
        self._heights()
        self._seam(near)

    def _blocks(self):
        """Far blocks whose middle is within FAR_REACH of the centre line (plus half a block's
        diagonal)."""
        t = self.track
        size = TILE * FAR_BLOCK
        reach = FAR_REACH + size * 0.71
        out = set()
        r = int(math.ceil(reach / size)) + 1
        for k in range(0, t.n, 16):
            ci, cj = int(math.floor(t.x[k] / size)), int(math.floor(t.z[k] / size))
            for a in range(ci - r, ci + r + 1):
                for b in range(cj - r, cj + r + 1):
                    mx, mz = (a + 0.5) * size, (b + 0.5) * size
                    if (mx - t.x[k]) ** 2 + (mz - t.z[k]) ** 2 <= reach * reach:
                        out.add((a, b))
        return out

    @staticmethod
    def _rectangles(free):
        """The free corridor squares as few rectangles of at most FAR_BLOCK x FAR_BLOCK: from
        each square not yet taken, as far along +X as the squares are free, then along +Z as
        long as the whole row is. Few tiles, few draws."""
        taken, out = set(), []
        for q in sorted(free, key=lambda q: (q[1], q[0])):
            if q in taken:
                continue
            i, j = q
            w = 1
            while w < FAR_BLOCK and (i + w, j) in free and (i + w, j) not in taken:
                w += 1
            h = 1
            while h < FAR_BLOCK and all((i + a, j + h) in free and (i + a, j + h) not in taken
                                        for a in range(w)):
                h += 1
            for a in range(w):
                for b in range(h):
                    taken.add((i + a, j + b))
            out.append((i, j, w, h))
        return out

    def keys(self, tile):
        """The far lattice points of a tile, row by row along +Z, each along +X."""
        i, j, w, h = tile
        return [(i * self.SQUARE + a, j * self.SQUARE + b) for b in range(h * self.SQUARE + 1)
                for a in range(w * self.SQUARE + 1)]

    def _heights(self):
        keys = set()
        for tile in self.tiles:
            keys.update(self.keys(tile))
        g, t, rv = self.ground, self.track, self.river
        # The nearest of every 8th centre-line point, by a search outwards over a coarse grid.
        buckets = {}
        size = 64.0
        for k in range(0, t.n, 8):
            buckets.setdefault((int(math.floor(t.x[k] / size)), int(math.floor(t.z[k] / size))),
                               []).append(k)
        for key in sorted(keys):
            x, z = key[0] * FAR_CELL, key[1] * FAR_CELL
            shared = (key[0] * self.STEP, key[1] * self.STEP)
            if shared in g.height:
                # A corner on the corridor's edge: the corridor's own sample.
                self.height[key], self.surface[key] = g.height[shared], g.surface[shared]
                continue
            bi, bj = int(math.floor(x / size)), int(math.floor(z / size))
            best = None
            for r in range(0, 12):
                for a in range(bi - r, bi + r + 1):
                    for b in range(bj - r, bj + r + 1):
                        if max(abs(a - bi), abs(b - bj)) != r:
                            continue
                        for k in buckets.get((a, b), ()):
                            d2 = (t.x[k] - x) ** 2 + (t.z[k] - z) ** 2
                            if best is None or d2 < best[0]:
                                best = (d2, k)
                if best is not None and math.sqrt(best[0]) < r * size:
                    break
            d2, k = best
            d = math.sqrt(d2)
            h = (t.y[k] + hills(x, z) + 3.0 + 0.1 * max(0.0, d - HALF_ROAD - SHOULDER)
                 + big_hills(x, z) * smoothstep(40, 220, d))
            kind = cover(x, z, Ground.GRASS)
            bed = rv.bed(x, z)
            if bed < h:
                h = bed
                kind = Ground.RIVERBED if bed < rv.water else Ground.GRASS
            self.height[key], self.surface[key] = h, kind

    def _seam(self, near):
        """Corridor samples on an edge that a far tile shares: on the line between the far
        samples either side."""
        g = self.ground
        s = self.STEP
        for a, b in near:
            for (da, db), (ea, eb) in (((-1, 0), (0, 1)), ((1, 0), (0, 1)),
                                       ((0, -1), (1, 0)), ((0, 1), (1, 0))):
                if (a + da, b + db) in near:
                    continue
                # The edge's first sample and the step along it.
                i0 = a * TILE_CELLS + (TILE_CELLS if da > 0 else 0)
                j0 = b * TILE_CELLS + (TILE_CELLS if db > 0 else 0)
                for k in range(TILE_CELLS + 1):
                    if k % s == 0:
                        continue
                    lo, hi = k - k % s, k - k % s + s
                    f = (k % s) / s
                    h0 = g.height[(i0 + ea * lo, j0 + eb * lo)]
                    h1 = g.height[(i0 + ea * hi, j0 + eb * hi)]
                    g.height[(i0 + ea * k, j0 + eb * k)] = h0 + (h1 - h0) * f

    def tile_heights(self, tile, origin_y):
        return [round(self.height[k] - origin_y, 2) for k in self.keys(tile)]

    def tile_surface(self, tile):
        return "".join(str(self.surface[k]) for k in self.keys(tile))

    def at(self, x, z):
        """The far hills' height under (x, z), bilinear."""
        i, j = x / FAR_CELL, z / FAR_CELL
        i0, j0 = int(math.floor(i)), int(math.floor(j))
        fi, fj = i - i0, j - j0
        h = self.height
        return ((h[(i0, j0)] * (1 - fi) + h[(i0 + 1, j0)] * fi) * (1 - fj)
                + (h[(i0, j0 + 1)] * (1 - fi) + h[(i0 + 1, j0 + 1)] * fi) * fj)


class Wall:
    """The boundary of the land a truck may drive on: closed rings of wall where the distance
    from the centre line is WALL, found on the corridor's sample lattice (marching squares),
    its corners at most WALL_STEP apart and closer where the ground bends."""

    def __init__(self, track, ground):
        self.track, self.ground = track, ground
        dist = self._distances()
        self.rings = [self._corners(r) for r in self._contours(dist)]

    def _distances(self):
        """Lattice point -> metres from the centre line (its ends included), for the points
        within the corridor's near reach; farther ones are left out (far beyond the wall)."""
        t, g = self.track, self.ground
        near = g._nearest(step=1, radius=WALL + 2 * CELL)
        out = {}
        for key, (d2, k) in near.items():
            if key not in g.height:
                continue
            x, z = key[0] * CELL, key[1] * CELL
            station, d = g._refine(x, z, k)
            if station <= 0 or station >= t.n - 1:
                e = 0 if station <= 0 else t.n - 1
                d = math.hypot(x - t.x[e], z - t.z[e])
            out[key] = d
        return out

    def _contours(self, dist):
        """Closed polylines (lists of (x, z)) where the distance crosses WALL."""
        far = WALL + 10.0

        def v(key):
            return dist.get(key, far) - WALL

        def cross(p, q):
            # The point on the lattice edge p-q where the distance is WALL.
            a, b = v(p), v(q)
            f = a / (a - b)
            return ((p[0] + (q[0] - p[0]) * f) * CELL, (p[1] + (q[1] - p[1]) * f) * CELL)

        links = {}  # edge -> the other edges it joins, through the cells either side
        cells = set()
        for (i, j) in dist:
            for a in (-1, 0):
                for b in (-1, 0):
                    cells.add((i + a, j + b))
        for (i, j) in sorted(cells):
            c = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]  # round the cell
            inside = [v(k) < 0 for k in c]
            if all(inside) or not any(inside):
                continue
            assert all(k in self.ground.height for k in c), "the wall leaves the corridor"
            edges = [tuple(sorted((c[n], c[(n + 1) % 4]))) for n in range(4)
                     if inside[n] != inside[(n + 1) % 4]]
            if len(edges) == 4:
                # A saddle: pair each crossing with its neighbour round the cell.
                pairs = [(edges[0], edges[1]), (edges[2], edges[3])]
            else:
                pairs = [(edges[0], edges[1])]
            for e, f in pairs:
                links.setdefault(e, []).append(f)
                links.setdefault(f, []).append(e)
        rings = []
        seen = set()
        for start in sorted(links):
            if start in seen:
                continue
            ring, prev, at = [], None, start
            while True:
                seen.add(at)
                ring.append(cross(*at))
                nxt = [e for e in links[at] if e != prev]
                assert len(links[at]) == 2, "the wall does not close"
                prev, at = at, nxt[0] if nxt else links[at][0]
                if at == start:
                    break
            rings.append(ring)
        return rings

    def _corners(self, ring):
        """The ring's corners: each next one as far on as the wall stays within 0.5 m of the
        ring and 0.4 m of the ground between them, and at most WALL_STEP away."""
        g = self.ground
        pts = [(x, z, g.at(x, z)) for x, z in ring]
        out = [pts[0]]
        i, n = 0, len(pts)
        while i < n:
            best = i + 1
            for j in range(i + 2, n + 1):
                a, b = pts[i], pts[j % n]
                span = math.hypot(b[0] - a[0], b[1] - a[1])
                if span > WALL_STEP:
                    break
                ok = True
                for k in range(i + 1, j):
                    p = pts[k]
                    f = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / max(
                        span * span, 1e-9)
                    off = abs((p[0] - a[0]) * (b[1] - a[1]) - (p[1] - a[1]) * (b[0] - a[0]))
                    if off / max(span, 1e-9) > 0.5 or abs(a[2] + (b[2] - a[2]) * f - p[2]) > 0.4:
                        ok = False
                        break
                if not ok:
                    break
                best = j
            i = best
            if i < n:
                out.append(pts[i])
        return out

    def mesh(self):
        """(vertices, triangles) of the wall: a vertical strip round every ring, from
        WALL_FOOT under the ground to WALL_TOP over it."""
        verts, tris = [], []
        for ring in self.rings:
            base = len(verts)
            for x, z, y in ring:
                verts.append([round(x, 2), round(y - WALL_FOOT, 2), round(z, 2)])
                verts.append([round(x, 2), round(y + WALL_TOP, 2), round(z, 2)])
            m = len(ring)
            for k in range(m):
                a, b = base + 2 * k, base + 2 * ((k + 1) % m)
                tris += [a, a + 1, b + 1, a, b + 1, b]
        return verts, tris


_WORLD = None


def world():
    """The track, the river and the ground, built once per run."""
    global _WORLD
    if _WORLD is None:
        track = Track()
        river = River(track)
        ground = Ground(track, river)
        far = FarHills(track, river, ground)
        _WORLD = (track, river, ground, far, Wall(track, ground),
                  _place_farms(track, ground, far))
    return _WORLD


def stage_route(s, gap=20.0):
    """Stage s's way on the centre line, from its spawn to the middle of its finish volume."""
    track = world()[0]
    a, b = track.spawns[s], track.finishes[s]
    n = max(1, int(math.ceil((b - a) / gap)))
    return [[round(v, 2) for v in track.at(a + (b - a) * k / n)] for k in range(n + 1)]


def add_terrain(scene, parent, make_obj):
    """The ground tiles, the river's water, under `parent`."""
    track, river, ground = world()[:3]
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
    far = world()[3]
    hills_root = scene.add(parent, "FarHills", comment="coarser heightfield tiles round the "
                           "corridor, out of the trucks' reach behind the wall")
    kids = []
    for tile in far.tiles:
        i, j, w, h = tile
        centre = [(i + w / 2) * TILE, 0, (j + h / 2) * TILE]
        kids.append(make_obj("Hills_%d_%d" % (i, j), [
            {"type": "TerrainCollider", "columns": w * FarHills.SQUARE + 1,
             "rows": h * FarHills.SQUARE + 1, "cellSize": FAR_CELL,
             "heights": far.tile_heights(tile, 0), "surface": far.tile_surface(tile)},
            {"type": "MeshRenderer", "mesh": "terrain"}], position=centre))
    scene.get(hills_root)["children"] = kids
    return tiles


def add_boundary(scene, parent, make_obj):
    """The wall round the land by the track, drawn from its own collider."""
    verts, tris = world()[4].mesh()
    return scene.add(parent, "BoundaryWall", [
        {"type": "MeshCollider", "vertices": verts, "triangles": tris},
        {"type": "MeshRenderer", "mesh": "wall"}],
        comment="dry-stone wall %.0f m either side of the track: trucks stay on the land by it"
        % WALL)


def farm_sites():
    """(x, y, z, yaw) of each farm, its house facing the track."""
    return world()[5]


def _place_farms(track, ground, far):
    """Each farm out on the hills beside its stage where a driver on the track sees it: the
    first spot, nearest the stage's middle and the track, on level enough ground, with a clear
    line from a cab on the track to its windows. The woods are cleared round it."""

    def height(x, z):
        try:
            return ground.at(x, z)
        except KeyError:
            return far.at(x, z)

    out = []
    for s, side, metres in FARMS:
        mid = (track.spawns[s] + track.finishes[s]) / 2
        best = None
        for shift in (0, -40, 40, -80, 80, -120, 120):
            st = mid + shift
            p = track.at(st)
            r = math.radians(track.yaw_at(st) + 90 * side)
            for d in range(int(metres) - 40, int(metres) + 50, 10):
                x, z = p[0] + math.sin(r) * d, p[2] + math.cos(r) * d
                y = height(x, z)
                if max(abs(height(x + a, z + b) - y) for a in (-8, 8) for b in (-8, 8)) > 2.0:
                    continue
                eye = (p[0], p[1] + 4.0, p[2])
                clear = min(eye[1] + (y + 3.0 - eye[1]) * f - height(eye[0] + (x - eye[0]) * f,
                                                                      eye[2] + (z - eye[2]) * f)
                            for f in [k / 40.0 for k in range(4, 39)])
                if clear > 1.0:
                    yaw = math.degrees(math.atan2(p[0] - x, p[2] - z)) % 360
                    best = (round(x, 2), round(y - 0.2, 2), round(z, 2), round(yaw))
                    break
            if best:
                break
        assert best, "no farm site in sight of stage %d" % s
        out.append(best)
        # No tree through the house or the barn.
        fi, fj = best[0] / FAR_CELL, best[2] / FAR_CELL
        for key in far.surface:
            if (key[0] - fi) ** 2 + (key[1] - fj) ** 2 <= (30 / FAR_CELL) ** 2:
                if far.surface[key] in (Ground.WOODS, Ground.ROCKS):
                    far.surface[key] = Ground.GRASS
    return out


def add_farms(scene, parent, make_obj):
    """A few farms far out on the hills: lit windows and a yard lamp seen across the valley."""
    root = scene.add(parent, "Farms", comment="looks only, out of reach behind the wall")
    kids = []
    for n, (x, y, z, yaw) in enumerate(farm_sites()):
        kids.append(make_obj("Farm%d" % (n + 1), [{"type": "MeshRenderer", "mesh": "farmhouse"}],
                             position=[x, y, z], rotation=[0, yaw, 0]))
    scene.get(root)["children"] = kids
    return root


def _hash01(i, j, salt):
    """A fixed pseudo-random number in 0..1 for lattice point (i, j): the same on every run."""
    h = (i * 73856093) ^ (j * 19349663) ^ (salt * 83492791)
    h = (h ^ (h >> 13)) * 1274126177 & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def add_scenery(scene, parent, make_obj):
    """Trees on the valley sides, clear of the track and the river, and a pair of lamps at every
    finish so a driver sees the stage's end from afar."""
    track, river, ground = world()[:3]
    root = scene.add(parent, "Scenery", comment="looks only: no colliders")
    kids = []
    for (i, j) in sorted(ground.height):
        d = ground.distance[(i, j)]
        # Not on the wall (trees beyond it grow from the woods of the ground itself).
        if d < 12 or d > WALL - 3 or _hash01(i, j, 1) > 0.03:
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
    size = [RIVER_HALF_WIDTH * 2 + 24, 1, RIVER_HALF_LENGTH * 2 - 40]
    ford = scene.add(parent, "RiverWater", comps, position=pos, rotation=[0, river.yaw, 0],
                     scale=size)
    # The river on into the hills either way: planes of the same size, so the ripples keep
    # their spacing, scrolling alike.
    for n, k in enumerate((-2, -1, 1, 2)):
        a = k * size[2]
        scene.add(parent, "RiverWater%s%d" % ("Up" if k < 0 else "Down", abs(k)), list(comps),
                  position=[round(pos[0] + river.along[0] * a, 3), pos[1],
                            round(pos[2] + river.along[1] * a, 3)],
                  rotation=[0, river.yaw, 0], scale=size)
    return ford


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
    """A point 20 m to the left of the track's first metres, off the route, inside the wall."""
    track, _, ground = world()[:3]
    p = track.at(10)
    r = math.radians(track.yaw_at(10) - 90)
    x, z = p[0] + math.sin(r) * 20, p[2] + math.cos(r) * 20
    return [round(x, 3), round(ground.at(x, z) + 1, 3), round(z, 3)]


if __name__ == "__main__":
    t, rv, g, far, wall, farms = world()
    print("track %.0f m, %d tiles, %d samples" % (t.length, len(g.tiles), len(g.height)))
    print("max grade %.3f" % max(abs(v) for v in t.grade))
    for s in range(len(STAGES)):
        print(s, [round(v) for v in t.at(t.spawns[s])], round(t.yaw_at(t.spawns[s])))
    print("end", [round(v) for v in t.at(t.length - 1)])
    print("ford", [round(v, 2) for v in rv.centre], "water", round(rv.water, 2))
    print("far tiles", len(far.tiles), "samples", len(far.height))
    print("wall rings", [len(r) for r in wall.rings])
    print("farms", farm_sites())
