"""Rule content of the mission scene: the trigger volumes of the level flow and of the driving
rules, walkers, traffic cars and hold zones, checkpoints and the lesson cutscene behaviour.

Called by gen_scene_night.py after every object the manager references exists; see the builder
API at the top of that file. Positions are world positions in metres (every root sits at the
origin); a volume's box is centred on its object.

Where things are, by the truck's route:
  city level L (root /Level<L+1>)   from its spawn point (Pos) to its finish or ending volume,
                                    with the level's camera-view volume on the way
  shared city streets (/City)       tunnels, pedestrian crossings with walkers, traffic holds
  school lesson M (/School/Lesson<M+1>)  through the yard of world_school.py from the lesson's
                                    spawn: prompts before each turn, the indicator zone where the
                                    turn starts, stop lines, the signal, speed and "DL" zones, the
                                    lesson's finish
  off-road (/Offroad)               the generator's eleven finish volumes; here a checkpoint
                                    halfway along every stage, fail volumes in the river's deep
                                    water either side of the ford and the developer's reset
                                    volume ("test") off the route
"""

import physics
import routes
import world_school as yard
import world_offroad

MANAGER = "/GameManager#GameManager"
# The failed panel's line that says what ended the level (ui_layout.py lays it out).
FAIL_REASON = "/Canvas/Panels/LevelFailed/Reason"
# km/h above which a "SpeedLimit" volume fails the level (the rule checks' limit).
SPEED_FAIL_KMH = 39


def _cause(text, over_kmh=None):
    """What the failed panel says when this volume ended the level."""
    c = {"type": "FailCause", "text": text, "label": FAIL_REASON}
    if over_kmh is not None:
        c["overKmh"] = over_kmh
    return c


def _speed_limit(scene, parent, name, position, size):
    return _vol(scene, parent, name, "SpeedLimit", position, size, components=[
        _cause("Too fast: over %d km/h in the speed limit zone." % SPEED_FAIL_KMH,
               SPEED_FAIL_KMH)])


def _box(size):
    return {"type": "BoxCollider", "isTrigger": True, "size": size}


def _vol(scene, parent, name, tag, position, size, rotation=None, components=None,
         children=None, active=None):
    comps = [_box(size)] + list(components or [])
    return scene.add(parent, name, comps, children, tag=tag, active=active, position=position,
                     rotation=rotation)


def _zone(scene, parent, name, cls, position, size, rotation=None):
    """A zone behaviour on a trigger volume of its own (indicator zones)."""
    return _vol(scene, parent, name, None, position, size, rotation,
                [{"type": cls, "game": MANAGER}])


def _dl_zone(scene, parent, name, position, size):
    """A "DL" (wrong-lane) zone: its painted area (child 0) and its outline, both hidden."""
    mesh_area = {"type": "MeshRenderer", "mesh": "wrong_lane_area", "enabled": False}
    mesh_outline = {"type": "MeshRenderer", "mesh": "wrong_lane_outline", "enabled": False}
    v = _vol(scene, parent, name, "DL", position, size, components=[mesh_outline])
    scene.add(v, "Area", [mesh_area])
    return v


def _walker(scene, parent, name, start, end):
    """A pedestrian crossing the street between two waypoints, back and forth."""
    path = scene.add(parent, name + "Path")
    wps = [scene.add(path, "Waypoint%d" % i, position=p) for i, p in enumerate([start, end])]
    w = _vol(scene, parent, name, "Okay1", start, [5, 3, 5], components=[
        {"type": "WaypointFollower", "waypoints": wps, "speed": 1.2, "loop": True},
        {"type": "AudioSource", "clip": "pedestrian_wait", "enabled": False,
         "spatial": True},
        {"type": "Rigidbody", "isKinematic": True, "mass": 80}])
    # The walker itself: a kinematic capsule that traffic holds and trucks meet.
    scene.add(w, "Body", [{"type": "Animator"}, {"type": "MeshRenderer", "mesh": "pedestrian"},
                          {"type": "CapsuleCollider", "center": [0, 0.9, 0]}])
    return w


def _traffic_car(scene, parent, name, position, yaw, depth, mesh):
    """An instance of the traffic car prefab whose "Car" volume is `depth` under its body."""
    kind = physics.traffic_car_kind(depth)
    over = {} if physics.CAR_KINDS[kind]["mesh"] == mesh else {"#MeshRenderer": {"mesh": mesh}}
    return scene.add_instance(parent, kind, name, position=position, rotation=[0, yaw, 0],
                              overrides=over)


def _car_on_itself(scene, parent, name, position, yaw=0, mesh="car"):
    return _traffic_car(scene, parent, name, position, yaw, 0, mesh)


def _car_on_ancestor(scene, parent, name, position, yaw=0, depth=1, mesh="car"):
    """A car whose physics body sits `depth` levels above the tagged collider."""
    if physics.traffic_car_kind(depth):
        return _traffic_car(scene, parent, name, position, yaw, depth, mesh)
    rig = scene.add(parent, name, [{"type": "Rigidbody", "mass": 1800},
                                   {"type": "MeshRenderer", "mesh": mesh}], position=position,
                    rotation=[0, yaw, 0])
    at = rig
    for i in range(depth - 1):
        at = scene.add(at, "Chassis%d" % i)
    return _vol(scene, at, "Body", "Car", None, [2.4, 2.2, 6])  # placed by the rig


def _checkpoint(scene, parent, name, position, yaw):
    """A gate across the track; its parts sit at the gate's own place."""
    cp = scene.add(parent, name, position=position, rotation=[0, yaw, 0])
    outer = scene.add(cp, "OuterRing", [{"type": "MeshRenderer", "mesh": "checkpoint_outer"}])
    inner = scene.add(cp, "InnerRing", [{"type": "MeshRenderer", "mesh": "checkpoint_inner"}])
    effect = scene.add(cp, "PassEffect", active=False)
    trigger = scene.add(cp, "Gate", [_box([12, 6, 4])])
    scene.add_component(trigger, {"type": "Chakpoint", "outer": outer, "inner": inner,
                                  "ectiveeffect": effect, "triger": trigger})
    return cp


def _mid(a, b):
    return [round((x + y) / 2, 3) for x, y in zip(a, b)]


# --- city levels ------------------------------------------------------------------------------

def _across(scene, parent, name, tag, x, z, heading, along=6, across=8, y=1, height=6):
    """A volume across a lane at (x, z) for a truck heading `heading` degrees (0 north, 90 east):
    `along` metres deep in the direction of travel, `across` wide."""
    size = [across, height, along] if heading in (0, 180) else [along, height, across]
    return _vol(scene, parent, name, tag, [x, y, z], size)


def _fail(scene, parent, name, position, size, cause):
    """A city fail volume with red-and-white barriers along its long sides, so a driver sees
    what to keep clear of (drawn only; the volume alone acts); `cause` is what the failed panel
    says of it."""
    v = _vol(scene, parent, name, "Fail", position, size, components=[_cause(cause)])
    along_x = size[0] >= size[2]
    length, width = (size[0], size[2]) if along_x else (size[2], size[0])
    n = max(1, int(length // 4))  # a 2 m barrier every 4 m
    for side in (-1, 1):
        for k in range(n):
            u = -length / 2 + length * (k + 0.5) / n
            at = [u, 0 - position[1], side * width / 2] if along_x else \
                [side * width / 2, 0 - position[1], u]
            scene.add(v, "Barrier%d_%d" % (side + 1, k), [{"type": "MeshRenderer",
                                                           "mesh": "barrier"}],
                      position=at, rotation=None if along_x else [0, 90, 0])
    return v


def _city(scene):
    lv = scene.paths["levels"]
    # Each level's volumes in the order its route passes them (routes.CITY); a level's last
    # volume stands 5 m before its route's end, so a truck rolling in touches it.
    # L0, the showroom: north up the main road past the roadworks in the oncoming lane.
    _fail(scene, lv[0], "FailRoadworks", [-3.5, 1, 240], [3, 4, 16],
          "You drove into the roadworks.")
    _across(scene, lv[0], "Finish", "Finish", 185, 477, 90)
    # L1, the loading yard: the yard road is a 30 km/h street, the canal beside it.
    _speed_limit(scene, lv[1], "YardSpeedLimit", [-77, 1, 240], [12, 6, 160])
    _fail(scene, lv[1], "FailCanal", [-96, 0, 230], [6, 4, 140], "You drove into the canal.")
    _across(scene, lv[1], "Finish", "Finish", -195, 343, 270)
    # L2, the convoy with the tanker: the city view on x 200, then the tank farm.
    _across(scene, lv[2], "CityView", "Camview_L3", 203, 250, 0)
    _across(scene, lv[2], "Finish", "Finish", 335, 417, 90)
    # L3, the diner: the restaurant view as the truck passes its front, then the car park.
    _across(scene, lv[3], "DinerView", "cam_restrntview", -45, 263, 270)
    _fail(scene, lv[3], "FailKerb", [-120, 1, 411], [20, 4, 3],
          "You hit the barrier along the car park's kerb.")
    _across(scene, lv[3], "Finish", "Finish", -145, 423, 270)
    # L4 and L9, the refinery: the gate volume starts the filling cutscene (the level's end).
    for root in (lv[4], lv[9]):
        _across(scene, root, "RefineryGate", "oilrefinary", 435, 337, 90)
    _fail(scene, lv[4], "FailPipeline", [440, 1, 325], [40, 4, 4],
          "You hit the refinery's pipeline.")
    # L5, the fuel depot: the fill point ends the level.
    _across(scene, lv[5], "FillPoint", "L6_fillpoint", -115, 343, 270)
    # L6, the warehouse: the door opens as the rig turns into the yard; the finish is in front
    # of the door, in the yard, off the quarry road that level 8 drives.
    _across(scene, lv[6], "DoorApproach", "L7_dooropen", -232, -86, 270)
    _across(scene, lv[6], "Finish", "Finish", -247, -86, 270)
    # L7, the harbour: a slow harbour road along the quay, the finish under the cranes.
    _speed_limit(scene, lv[7], "HarbourSpeedLimit", [270, 1, -203], [100, 6, 12])
    _fail(scene, lv[7], "FailQuayEdge", [280, 0, -214], [80, 4, 4],
          "You went over the edge of the quay.")
    _across(scene, lv[7], "Finish", "Finish", 325, -203, 90)
    # L8, the quarry: the mid-route view on the way up, the finish at the quarry floor.
    _across(scene, lv[8], "MidRouteView", "L9_Cam_Midview", -217, 0, 0)
    _fail(scene, lv[8], "FailQuarryRim", [-180, 0, -212], [40, 4, 4],
          "You went over the rim of the quarry.")
    _across(scene, lv[8], "Finish", "Finish", -190, -197, 270)


def _streets(scene):
    city = scene.paths["city"]
    tunnels = scene.add(city, "Tunnels")
    _vol(scene, tunnels, "MainRoadUnderpass", "Tunnel0", [0, 3, 150], [12, 8, 50])
    _vol(scene, tunnels, "QuarryRoadTunnel", "Tunnel0", [-220, 3, -40], [12, 8, 60])
    # Walkers on the crossings that world_city.py paints, kerb to kerb.
    crossings = scene.add(city, "Pedestrians")
    _walker(scene, crossings, "MainRoadWalker", [-8, 0, 100], [8, 0, 100])
    _walker(scene, crossings, "YardWalker", [-88, 0, 200], [-72, 0, 200])
    _walker(scene, crossings, "HarbourWalker", [250, 0, -128], [250, 0, -112])
    # Hold zones at the junctions where the cross traffic queues.
    holds = scene.add(city, "TrafficHolds")
    for i, p in enumerate([[0, 1, 60], [200, 1, 200], [-150, 1, 60]]):
        _vol(scene, holds, "Hold%d" % i, None, p, [10, 4, 10], components=[{"type": "traffic"}])
    # City traffic (Assets[41], shown in every city level): a car parked in the eastbound lane
    # west of the main road and a bus in the southbound lane of x 120.
    traffic = scene.paths["assets"][41]
    _car_on_itself(scene, traffic, "Hatchback", [-40, 0.5, 57], 90)
    _car_on_ancestor(scene, traffic, "CityBus", [117, 0.6, 215], 180, mesh="bus")
    # School traffic (trafficc: shown in the school, hidden in city mode).
    lessons = scene.manager["trafficc"]
    _car_on_itself(scene, lessons, "ParkedVan", [yard.SB_LANE, 0.5, -190], 180)
    _car_on_ancestor(scene, lessons, "SlowSedan", [yard.SB_LANE, 0.5, 25], 180, depth=2)


# --- school lessons -----------------------------------------------------------------------------

def _across(scene, root, name, tag, x, z, heading, depth=3, cls=None, size=None):
    """A volume across one lane of the yard at (x, z), `depth` metres along a lane that runs
    "N" (north-south) or "E" (east-west); with `cls`, an indicator zone of that class."""
    size = size or [yard.ROAD_WIDTH / 2, 6, depth]
    rotation = None if heading == "N" else [0, 90, 0]
    if cls:
        return _zone(scene, root, name, cls, [x, 1, z], size, rotation)
    return _vol(scene, root, name, tag, [x, 1, z], size, rotation)


def _school(scene):
    lessons = scene.paths["lessons"]
    f = yard.FENCE
    mid_x, mid_z = (f["west"] + f["east"]) / 2, (f["south"] + f["north"]) / 2
    width, depth = f["east"] - f["west"], f["north"] - f["south"]
    for root in lessons:
        # Every lesson: the yard's fence fails.
        fence = [_cause("You hit the yard's fence.")]
        _vol(scene, root, "FenceWest", "Fail", [f["west"], 1, mid_z], [2, 4, depth],
             components=fence)
        _vol(scene, root, "FenceEast", "Fail", [f["east"], 1, mid_z], [2, 4, depth],
             components=fence)
        _vol(scene, root, "FenceSouth", "Fail", [mid_x, 1, f["south"]], [width, 4, 2],
             components=fence)
        _vol(scene, root, "FenceNorth", "Fail", [mid_x, 1, f["north"]], [width, 4, 2],
             components=fence)
    l1, l2, l3, l4, l5 = lessons
    nb, west_nb, j = yard.NB_LANE, yard.WEST_NB_LANE, yard.JUNCTIONS
    # Each turn's indicator zone stands just before the truck starts to swing into the side street:
    # this far before the corner of its route (routes.py LESSONS).
    left_in = routes.LEFT_TURN + 2.5
    right_in = routes.RIGHT_TURN + 3
    prompt_x = (yard.WEST + yard.SPINE) / 2 + 3  # between the two turns along a cross street
    # Lesson 1 (index 0): the turn lesson's cutscene, a left into cross street 1, a right up the
    # west road.
    w = yard.westbound(0)
    _across(scene, l1, "TurnCutscene", "L1Anim", nb, -188, "N")
    _across(scene, l1, "LeftPrompt", "Leftindi", nb, -178, "N")
    _across(scene, l1, "LeftTurn", None, nb, w - left_in, "N", 4, "LeftIndicator")
    _across(scene, l1, "RightPrompt", "Righttindi", prompt_x, w, "E")
    _across(scene, l1, "RightTurn", None, yard.WEST + right_in, w, "E", 4, "RightIndicator")
    _across(scene, l1, "FinishBay", "FinishM3", west_nb, -100, "N", size=[10, 6, 8])
    # Lesson 2 (index 1): the hint on the screen, the stop line with its barrier, then the turns.
    w = yard.westbound(1)
    _across(scene, l2, "LeftHint", "Leftindi", nb, -122, "N")
    _across(scene, l2, "StopLine", "Stop", nb, yard.STOP_LINES[0][1] - 1, "N")
    _across(scene, l2, "LeftTurn", None, nb, w - left_in, "N", 4, "LeftIndicator")
    _across(scene, l2, "RightHint", "Righttindi", prompt_x, w, "E")
    _across(scene, l2, "RightTurn", None, yard.WEST + right_in, w, "E", 4, "RightIndicator")
    _across(scene, l2, "FinishBay", "FinishM3", west_nb, -30, "N", size=[10, 6, 8])
    # Lesson 3 (index 2): the red-line lesson; its cutscene runs when the lesson opens. The
    # oncoming lane along the red line is out of bounds.
    w = yard.westbound(3)
    _dl_zone(scene, l3, "RedLineLane", [yard.SB_LANE, 1, yard.WRONG_LANE[0]], [4, 4, 20])
    _across(scene, l3, "StopLine", "Stop", nb, yard.STOP_LINES[1][1] - 1, "N")
    _across(scene, l3, "LeftPrompt", "Leftindi", nb, 20, "N")
    _across(scene, l3, "LeftTurn", None, nb, w - left_in, "N", 4, "LeftIndicator")
    _across(scene, l3, "FinishBay", "FinishM3", yard.WEST + 17.5, w, "E", size=[10, 6, 8])
    _l3_cutscene(scene)
    # Lesson 4 (index 3): the traffic signal at cross street 4, then a right into cross street 5.
    _across(scene, l4, "Signal", "TrafficSignal", nb, yard.SIGNAL_LINE[1] - 1, "N")
    _across(scene, l4, "RightPrompt", "Righttindi", nb, 95, "N")
    _across(scene, l4, "RightTurn", None, nb, j[4] - right_in, "N", 4, "RightIndicator")
    _across(scene, l4, "FinishBay", "FinishM3", yard.EAST_END - 16, j[4], "E", size=[12, 6, 8])
    # Lesson 5 (index 4): the speed lesson: a 30 km/h stretch along which the oncoming lane is out
    # of bounds, a stop line at cross street 5, a right into cross street 6.
    x, z0, z1 = yard.SPEED_LIMIT
    _speed_limit(scene, l5, "SpeedLimitStretch", [x, 1, (z0 + z1) / 2],
                 [yard.ROAD_WIDTH / 2, 6, z1 - z0])
    _dl_zone(scene, l5, "OncomingLane", [yard.SB_LANE, 1, yard.WRONG_LANE[1]], [4, 4, 20])
    _across(scene, l5, "StopLine", "Stop", nb, yard.STOP_LINES[2][1] - 1, "N")
    _across(scene, l5, "RightPrompt", "Righttindi", nb, 160, "N")
    _across(scene, l5, "RightTurn", None, nb, j[5] - right_in, "N", 4, "RightIndicator")
    _across(scene, l5, "FinishBay", "FinishM3", yard.EAST_END - 16, j[5], "E", size=[12, 6, 8])
    # The signal lesson's waiting traffic stands from the start and goes with its cutscene.
    scene.get(scene.paths["m3_cutscenes"][1])["active"] = True


def _l3_cutscene(scene):
    root = scene.paths["m3_cutscenes"][2]
    x, _, z = scene.get(scene.manager["redlinee"])["position"]
    redline = scene.add(root, "CutsceneRedLine", active=False, position=[x, 0.05, z])
    correct = scene.add(root, "CorrectManoeuvre", active=False)
    wrong = scene.add(root, "WrongManoeuvre", active=False)
    scene.add_component(root, {"type": "L3Cutscenee", "game": MANAGER, "redline": redline,
                               "correct": correct, "wrong": wrong})


# --- off-road -----------------------------------------------------------------------------------

def _offroad(scene):
    off = scene.paths["offroad"]
    cps = scene.add(off, "Checkpoints")
    for s in range(len(scene.manager["Pos1"])):
        where, yaw = world_offroad.midway(s)
        _checkpoint(scene, cps, "Stage%dCheckpoint" % s, [round(v, 3) for v in where],
                    round(yaw, 3))
    # The deep water either side of the ford.
    for name, centre, yaw, size in world_offroad.river_fail_volumes():
        _vol(scene, off, name, "Fail", centre, size, rotation=[0, round(yaw, 3), 0],
             components=[_cause("You drove into the river's deep water, off the ford.")])
    # The developer's route reset: off the route, beside the quarry start.
    _vol(scene, off, "RouteReset", "test", world_offroad.beside_start(), [6, 6, 6])


def add_rule_content(scene):
    _city(scene)
    _streets(scene)
    _school(scene)
    _offroad(scene)
