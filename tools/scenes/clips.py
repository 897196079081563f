"""Keyframed clips, animation controllers and cutscene timelines for the scene generators.

The forms are those of docs/scene-format.md ("Clips"): a clip is a dict of tracks; a track moves,
turns or switches one object of the animated object's subtree (path relative to it, "" for the
object itself); keys are [seconds, x, y, z] or [seconds, true|false]. Times are seconds of game
time, positions metres (local to the target's parent), rotations Euler degrees.
"""
import math


def _num(v):
    # Whole numbers print without ".0", and computed values stay readable in the files.
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def key(t, value):
    """One key: a time and three numbers, or a time and a flag."""
    if isinstance(value, bool):
        return [_num(t), value]
    return [_num(t)] + [_num(x) for x in value]


def track(path, prop, keys, interpolation=None):
    """A track of `prop` ("position", "rotation", "active", "camera") on the object at `path`."""
    t = {"path": path, "property": prop}
    if interpolation is not None:
        t["interpolation"] = interpolation
    t["keys"] = [key(k[0], k[1]) for k in keys]
    return t


def clip(tracks, length=None, loop=None):
    c = {}
    if length is not None:
        c["length"] = _num(length)
    if loop is not None:
        c["loop"] = loop
    c["tracks"] = tracks
    return c


def transition(to, when, is_=True):
    t = {"to": to, "when": when}
    if is_ is not True:
        t["is"] = is_
    return t


def state(name, clip_=None, next_=None):
    s = {"name": name}
    if clip_ is not None:
        s["clip"] = clip_
    if next_:
        s["next"] = next_
    return s


def animator(states, enabled=None, animate_physics=None):
    a = {"type": "Animator"}
    if enabled is not None:
        a["enabled"] = enabled
    if animate_physics:
        a["animatePhysics"] = True
    a["states"] = states
    return a


def move(path, points, interpolation="smooth"):
    """Position and rotation tracks through `points`: (seconds, position, rotation) triples."""
    return [track(path, "position", [(t, p) for t, p, _ in points], interpolation),
            track(path, "rotation", [(t, r) for t, _, r in points], interpolation)]


# --- the game's clips -----------------------------------------------------------------------------

def lift_raise(height, seconds, settle=0.5):
    """The parking lift: its controller, on the platform, raises the platform by `height` metres.

    The platform waits `settle` s for the truck to stop on it, then rises, eased, for `seconds`;
    it stays up. Sampled at physics steps, since the platform carries a truck."""
    rise = track("", "position", [(0, [0, 0, 0]), (settle, [0, 0, 0]),
                                  (settle + seconds, [0, height, 0])], "smooth")
    return animator([state("Raise", clip([rise]))], enabled=False, animate_physics=True)


def chase_rig_jolt(camera, rest_pos, rest_rot):
    """The chase camera rig's engine-start shake on its camera child `camera`.

    "jerk" jolts the camera as the engine catches (0.5 s: back, up, forward, a small roll);
    "back" eases it back to its resting place in 1.5 s. Before "jerk" it rests untouched."""
    x, y, z = rest_pos
    p, yaw, roll = rest_rot
    jolt = [
        (0, [x, y, z], [p, yaw, roll]),
        (0.08, [x, y - 0.25, z - 0.6], [p - 4, yaw, roll + 1.5]),
        (0.2, [x, y + 0.15, z + 0.35], [p + 2.5, yaw, roll - 1]),
        (0.35, [x, y - 0.08, z - 0.2], [p - 1, yaw, roll + 0.5]),
        (0.5, [x, y + 0.05, z + 0.1], [p + 0.5, yaw, roll]),
    ]
    settle = [(0, jolt[-1][1], jolt[-1][2]), (1.5, [x, y, z], [p, yaw, roll])]
    return animator([
        state("Rest", next_=[transition("Jerk", "jerk")]),
        state("Jerk", clip(move(camera, jolt, "linear")), [transition("Back", "back")]),
        state("Back", clip(move(camera, settle))),
    ])


def camera_glide(points, interpolation="smooth"):
    """A camera on its own object moving through `points` ((seconds, position, rotation)) and
    holding the last one: for intro and finish shots that play while the camera is shown."""
    return animator([state("Glide", clip(move("", points, interpolation)))])


def timeline_glide(points):
    """The same glide as a cutscene player's timeline."""
    return clip(move("", points))


# --- camera moves ---------------------------------------------------------------------------------

def _forward(rotation):
    """The view direction of an object turned by Euler degrees [pitch, yaw, roll] (+pitch looks
    down, +yaw turns right from +z)."""
    pitch, yaw = math.radians(rotation[0]), math.radians(rotation[1])
    return [math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch)]


def dolly(position, rotation, seconds, push, rise=0, pan=0, tilt=0):
    """A slow camera move from its authored pose: `push` metres along its view, `rise` metres up,
    turning `pan` degrees right and `tilt` down, eased in and out over `seconds`."""
    f = _forward(rotation)
    points = []
    for share in (0, 1):
        p = [position[i] + f[i] * push * share + (rise * share if i == 1 else 0) for i in range(3)]
        r = [rotation[0] + tilt * share, rotation[1] + pan * share, rotation[2] if
             len(rotation) > 2 else 0]
        points.append((seconds * share, p, r))
    return points


def orbit(position, centre, seconds, degrees, rise=0, steps=4):
    """A camera circling `centre` from `position` by `degrees` (positive: clockwise seen from
    above) in `seconds`, rising `rise` metres, aimed at the centre all the way."""
    dx, dz = position[0] - centre[0], position[2] - centre[2]
    radius = math.hypot(dx, dz)
    start = math.degrees(math.atan2(dx, dz))
    points = []
    for i in range(steps + 1):
        share = i / steps
        a = math.radians(start + degrees * share)
        p = [centre[0] + radius * math.sin(a), position[1] + rise * share,
             centre[2] + radius * math.cos(a)]
        to = [centre[k] - p[k] for k in range(3)]
        yaw = math.degrees(math.atan2(to[0], to[2]))
        pitch = math.degrees(math.atan2(-to[1], math.hypot(to[0], to[2])))
        points.append((seconds * share, p, [pitch, yaw, 0]))
    return points


def unwrap(points, reference):
    """Turns each rotation's yaw by whole turns to lie within half a turn of the one before, the
    first of `reference`, so keys never spin the long way round."""
    out, prev = [], reference[1]
    for t, p, r in points:
        yaw = r[1]
        while yaw - prev > 180:
            yaw -= 360
        while yaw - prev < -180:
            yaw += 360
        out.append((t, p, [r[0], yaw, r[2]]))
        prev = yaw
    return out


def finish_camera(position, rotation, seconds, degrees, rise, centre):
    """A truck's finish camera (a child of the truck) circling the truck from its authored pose."""
    points = orbit(position, centre, seconds, degrees, rise)
    points = unwrap([(0, position, rotation)] + points[1:], rotation)
    # Linear: the keys are close together on the circle, and the orbit keeps its pace.
    return camera_glide(points, "linear")


def _pose(o):
    return o.get("position", [0, 0, 0]), o.get("rotation", [0, 0, 0])


# Intro cameras of the mission scene: how long each is shown (seconds, from the level set-up
# or from the moment it is switched on to its hand-over) and its move.
#   (Assets index or None for child 0 of the level, level index, seconds, push, rise, pan, tilt)
MISSION_INTRO_CAMERAS = [
    (2, 0, 36, 8, -1, 12, 0),      # showroom: 8 s to 44 s, turning after the display truck
    (7, 1, 19, 12, -4, 10, -3),    # loading yard: 8 s to 27 s
    (8, 1, 8.8, 3, -0.5, 8, 0),    # container close-up: 14 s to 22.8 s
    (13, 2, 25, 30, 3, 0, -4),     # convoy: 8 s to 33 s
    (16, 3, 7, 6, -2, -8, -3),     # diner: 8 s to 15 s
    (21, 4, 7, 8, 0, 15, 0),       # refinery run: 8 s to 15 s
    (None, 5, 5.3, 5, -2, 10, -4),  # fuel depot: 8 s to 13.3 s
    (28, 6, 17, 12, -3, -8, -3),   # warehouse: 8 s to 25 s, into the yard toward the door
    (29, 7, 13, 12, -5, 20, -5),   # harbour: 8 s to 21 s
    (32, 8, 11, 10, -4, -15, -4),  # quarry: 8 s to 19 s
    (35, 9, 13, 12, -4, 18, -4),   # refinery delivery: 8 s to 21 s
]
MIN_CAMERA_HEIGHT = 2  # metres above the city's streets (at height 0) where a move may end
# The finish camera (truck child 0) shows from 2 s after the finish volume; the complete panel
# comes at 12 s. It circles the truck meanwhile, aimed at the cab.
FINISH_ORBIT = {"seconds": 10, "degrees": 70, "rise": 1.5, "centre": [0, 1.5, 0]}
# The refinery cutscene camera plays for 17 s from the "oilrefinary" volume.
REFINERY_CUTSCENE = {"seconds": 17, "push": 20, "rise": -6, "pan": 40, "tilt": -4}


# --- the animated sets that the mission's intros and rule zones switch on and off -----------------

def offset_move(position, offset, seconds, delay=0):
    """A position track on the object itself: from `position` by `offset` metres in `seconds`
    after `delay`, eased, then held."""
    to = [position[i] + offset[i] for i in range(3)]
    keys = [(0, position)] + ([(delay, position)] if delay > 0 else []) + [(delay + seconds, to)]
    return track("", "position", keys, "smooth")


def offset_turn(rotation, delta, seconds, delay=0):
    """A rotation track on the object itself, turning by `delta` Euler degrees in `seconds`."""
    to = [rotation[i] + delta[i] for i in range(3)]
    keys = [(0, rotation)] + ([(delay, rotation)] if delay > 0 else []) + [(delay + seconds, to)]
    return track("", "rotation", keys, "smooth")


def spin(rotation, seconds_per_turn):
    """A looping turn about up, a third of a turn per key so every key is under half a turn."""
    keys = [(seconds_per_turn * k / 3, [rotation[0], rotation[1] + 120 * k, rotation[2]])
            for k in range(4)]
    return clip([track("", "rotation", keys)], length=seconds_per_turn, loop=True)


def sway(rotation, degrees, seconds):
    """A looping swing about up, `degrees` either way of the authored heading."""
    keys = [(0, rotation), (seconds / 4, [rotation[0], rotation[1] + degrees, rotation[2]]),
            (seconds * 3 / 4, [rotation[0], rotation[1] - degrees, rotation[2]]),
            (seconds, rotation)]
    return clip([track("", "rotation", keys, "smooth")], length=seconds, loop=True)


def walk_bob(position):
    """A walker's body bobbing 4 cm at each of two steps a second."""
    up = [position[0], position[1] + 0.04, position[2]]
    keys = [(0, position), (0.25, up), (0.5, position)]
    return clip([track("", "position", keys, "smooth")], length=0.5, loop=True)


def _rot3(r):
    return [r[0], r[1], r[2] if len(r) > 2 else 0]


def _set_states(o, states):
    """Gives the object's (first) Animator these states, keeping its enabled flag."""
    a = next(c for c in o["components"] if c["type"] == "Animator")
    a["states"] = states


def add_set_clips(scene):
    """The props whose controllers the intros and rule zones switch: each moves when its
    controller is enabled, at the moments the mission's sequences give."""
    assets = scene.paths["assets"]

    def single(path, c):
        o = scene.get(path)
        _set_states(o, [state("Play", c)])
        return o

    showroom = scene.get(assets[3])
    frame, turntable = showroom["children"][0], showroom["children"][1]
    shutter = frame["children"][0]
    # The shutter rolls up when its controller is enabled 21 s after the load, as the display
    # truck sets off; the turntable turns from the level's start until it is disabled then.
    _set_states(shutter, [state("Open", clip([offset_move(_pose(shutter)[0], [0, 4.5, 0], 4)]))])
    _set_states(turntable, [state("Turn", spin(_rot3(_pose(turntable)[1]), 12))])
    # The yard gate slides open at 10 s; the crane arm sways until it is disabled at 22.8 s.
    gate_pos, _ = _pose(scene.get(assets[5]))
    single(assets[5], clip([offset_move(gate_pos, [6, 0, 0], 3)]))
    crane_arm = scene.get(assets[6])["children"][1]
    _set_states(crane_arm, [state("Sway", sway(_rot3(_pose(crane_arm)[1]), 30, 8))])
    # The fuel hose lowers onto the tanker 8 s after the fill point.
    hose_pos, _ = _pose(scene.get(assets[25]))
    single(assets[25], clip([offset_move(hose_pos, [0, -1.2, 0], 3)]))
    # The warehouse door rolls up at its volume, ahead of the truck, and stays open.
    door_pos, _ = _pose(scene.get(assets[27]))
    single(assets[27], clip([offset_move(door_pos, [0, 4, 0], 2.5)]))
    # The cars of the traffic-signal lesson cross in front of the waiting truck while the
    # cutscene plays; the stop-line barrier lifts at the lesson's stop.
    cars_pos, _ = _pose(scene.get(assets[51]))
    single(assets[51], clip([offset_move(cars_pos, [40, 0, 0], 12, delay=1)]))
    _, barrier_rot = _pose(scene.get(assets[52]))
    single(assets[52], clip([offset_turn(_rot3(barrier_rot), [0, 0, 80], 2)]))

    # Walkers bob as they walk; halting one disables the controller on its body (child 0).
    def walkers(objs):
        for o in objs:
            if o.get("tag") == "Okay1" and o.get("children"):
                body = o["children"][0]
                if any(c["type"] == "Animator" for c in body.get("components", [])):
                    _set_states(body, [state("Walk", walk_bob(_pose(body)[0]))])
            walkers(o.get("children", []))
    walkers(scene.roots)


def add_mission_clips(scene):
    """Authors the mission scene's clips on the objects `gen_scene_night.build` made: the chase
    rig's engine-start jolt, the intro camera moves, the finish camera orbits, the refinery
    cutscene's timeline and the animated sets."""
    paths = scene.paths
    rig = scene.get(paths["chase_rig"])
    cam = scene.get(paths["driving_camera"])
    pos, rot = _pose(cam)
    rig["components"] = [c for c in rig["components"] if c["type"] != "Animator"]
    rig["components"].append(chase_rig_jolt(cam["name"], pos, rot))

    for asset, level, seconds, push, rise, pan, tilt in MISSION_INTRO_CAMERAS:
        if asset is None:
            path = paths["levels"][level] + "/" + scene.get(paths["levels"][level])["children"][0][
                "name"]
        else:
            path = paths["assets"][asset]
        pos, rot = _pose(scene.get(path))
        points = dolly(pos, rot, seconds, push, rise, pan, tilt)
        if points[-1][1][1] < MIN_CAMERA_HEIGHT:
            raise ValueError("the move of %s ends below the street" % path)
        scene.add_component(path, camera_glide(points))

    for truck in paths["trucks"]:
        finish = scene.get(truck)["children"][0]
        pos, rot = _pose(finish)
        finish.setdefault("components", []).append(finish_camera(pos, rot, **FINISH_ORBIT))

    director = scene.get(paths["director"][0])
    player = next(c for c in director["components"] if c["type"] == "CutscenePlayer")
    pos, rot = _pose(director)
    r = REFINERY_CUTSCENE
    player["timeline"] = timeline_glide(
        dolly(pos, rot, r["seconds"], r["push"], r["rise"], r["pan"], r["tilt"]))
    add_set_clips(scene)
