"""Rule content of the mission scene: the trigger volumes of the level flow and of the driving
rules, walkers, traffic cars and hold zones, checkpoints and the lesson cutscene behaviour.

Called by gen_scene_night.py after every object the manager references exists; see the builder
API at the top of that file. Positions are world positions in metres (every root sits at the
origin); a volume's box is centred on its object.

Where things are, by the truck's route:
  city level L (root /Level<L+1>)   from its spawn point (Pos) to its finish or ending volume,
                                    with the level's camera-view volume on the way
  shared city streets (/City)       tunnels, pedestrian crossings with walkers, traffic holds
  school lesson M (/School/Lesson<M+1>)  north from the lesson's spawn at x -300: prompts before
                                    each turn, the indicator zone at the turn, stop lines, speed
                                    and "DL" zones, the lesson's finish
  off-road (/Offroad)               the generator's eleven finish volumes; here a checkpoint
                                    halfway along every stage, fail volumes in the river's deep
                                    water either side of the ford and the developer's reset
                                    volume ("test") off the route
"""

import world_offroad

MANAGER = "/GameManager#GameManager"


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


def _car_on_itself(scene, parent, name, position, yaw=0, mesh="car"):
    return _vol(scene, parent, name, "Car", position, [2.4, 2, 5.5], [0, yaw, 0],
                [{"type": "Rigidbody", "mass": 1400}, {"type": "MeshRenderer", "mesh": mesh}])


def _car_on_ancestor(scene, parent, name, position, yaw=0, depth=1, mesh="car"):
    """A car whose physics body sits `depth` levels above the tagged collider."""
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

def _city(scene):
    lv = scene.paths["levels"]
    # L0, the showroom: out of the showroom and north up the main road to the depot yard.
    _vol(scene, lv[0], "Finish", "Finish", [0, 1, 300], [14, 6, 8])
    _vol(scene, lv[0], "FailRoadworks", "Fail", [14, 1, 180], [6, 4, 20])
    # L1, the loading yard: the yard road is a 30 km/h street, delivery at the marker.
    _vol(scene, lv[1], "YardSpeedLimit", "SpeedLimit", [-50, 1, 140], [12, 6, 120])
    _vol(scene, lv[1], "Finish", "Finish", [-100, 1, 220], [12, 6, 10])
    _vol(scene, lv[1], "FailCanal", "Fail", [-120, 0, 160], [10, 4, 60])
    # L2, the convoy with the tanker: the city view halfway, then the tank farm.
    _vol(scene, lv[2], "CityView", "Camview_L3", [60, 1, 150], [14, 6, 6])
    _vol(scene, lv[2], "Finish", "Finish", [200, 1, 250], [14, 6, 10])
    # L3, the diner: the restaurant view as the truck pulls in, then the car park behind.
    _vol(scene, lv[3], "DinerView", "cam_restrntview", [-45, 1, 315], [14, 6, 6])
    _vol(scene, lv[3], "Finish", "Finish", [-120, 1, 420], [14, 6, 10])
    _vol(scene, lv[3], "FailKerb", "Fail", [-60, 1, 360], [4, 4, 30])
    # L4 and L9, the refinery: the gate volume starts the filling cutscene (the level's end).
    for root in (lv[4], lv[9]):
        _vol(scene, root, "RefineryGate", "oilrefinary", [440, 1, 330], [14, 6, 6])
    _vol(scene, lv[4], "FailPipeline", "Fail", [470, 1, 300], [6, 4, 40])
    # L5, the fuel depot: the fill point ends the level.
    _vol(scene, lv[5], "FillPoint", "L6_fillpoint", [-165, 1, 300], [10, 6, 8])
    # L6, the warehouse: the door opens as the truck nears it, the finish is inside.
    _vol(scene, lv[6], "DoorApproach", "L7_dooropen", [-200, 1, 300], [14, 6, 6])
    _vol(scene, lv[6], "Finish", "Finish", [-200, 1, 335], [12, 6, 8])
    # L7, the harbour: a slow harbour road, the finish under the cranes.
    _vol(scene, lv[7], "HarbourSpeedLimit", "SpeedLimit", [290, 1, -160], [60, 6, 12])
    _vol(scene, lv[7], "Finish", "Finish", [330, 1, -210], [14, 6, 10])
    _vol(scene, lv[7], "FailQuayEdge", "Fail", [345, 0, -240], [60, 4, 6])
    # L8, the quarry: the mid-route view on the way up, the finish at the quarry floor.
    _vol(scene, lv[8], "MidRouteView", "L9_Cam_Midview", [-220, 1, -110], [14, 6, 6])
    _vol(scene, lv[8], "Finish", "Finish", [-240, 1, -255], [14, 6, 10])
    _vol(scene, lv[8], "FailQuarryRim", "Fail", [-270, 0, -230], [6, 4, 50])


def _streets(scene):
    city = scene.paths["city"]
    tunnels = scene.add(city, "Tunnels")
    _vol(scene, tunnels, "MainRoadUnderpass", "Tunnel0", [0, 3, 150], [12, 8, 50])
    _vol(scene, tunnels, "QuarryRoadTunnel", "Tunnel0", [-220, 3, -40], [12, 8, 60])
    crossings = scene.add(city, "Pedestrians")
    _walker(scene, crossings, "MainRoadWalker", [-8, 0, 100], [8, 0, 100])
    _walker(scene, crossings, "YardWalker", [-58, 0, 200], [-42, 0, 200])
    _walker(scene, crossings, "HarbourWalker", [250, 0, -128], [250, 0, -112])
    # Hold zones at the junctions where the cross traffic queues.
    holds = scene.add(city, "TrafficHolds")
    for i, p in enumerate([[0, 1, 60], [120, 1, 200], [-150, 1, 230]]):
        _vol(scene, holds, "Hold%d" % i, None, p, [10, 4, 10], components=[{"type": "traffic"}])
    # City traffic (Assets[41], shown in every city level): cars with their body on themselves
    # or on the rig above them.
    traffic = scene.paths["assets"][41]
    _car_on_itself(scene, traffic, "Hatchback", [-6, 0.5, 60], 90)
    _car_on_ancestor(scene, traffic, "CityBus", [118, 0.6, 190], 0, mesh="bus")
    # School traffic (trafficc: shown in the school, hidden in city mode).
    lessons = scene.manager["trafficc"]
    _car_on_itself(scene, lessons, "ParkedVan", [-306, 0.5, -150], 0)
    _car_on_ancestor(scene, lessons, "SlowSedan", [-294, 0.5, 30], 180, depth=2)


# --- school lessons -----------------------------------------------------------------------------

LESSON_X = -300


def _at(z0, dz, dx=0):
    return [LESSON_X + dx, 1, z0 + dz]


def _lesson_start(scene, m):
    return scene.get(scene.manager["Pos2"][m])["position"][2]


def _school(scene):
    lessons = scene.paths["lessons"]
    lane = [8, 6, 4]  # a volume across one lane, 4 m deep
    for m, root in enumerate(lessons):
        z0 = _lesson_start(scene, m)
        # Every lesson: the yard fence fails, the lesson's end bay finishes.
        _vol(scene, root, "FenceWest", "Fail", _at(z0, 50, -14), [2, 4, 120])
        _vol(scene, root, "FenceEast", "Fail", _at(z0, 50, 14), [2, 4, 120])
        finish_dz = 130 if m == 4 else 90
        _vol(scene, root, "FinishBay", "FinishM3", _at(z0, finish_dz), [10, 6, 8])
    l1, l2, l3, l4, l5 = lessons
    z = [_lesson_start(scene, m) for m in range(len(lessons))]
    # Lesson 1 (index 0): the turn lesson's cutscene, then a left and a right turn.
    _vol(scene, l1, "TurnCutscene", "L1Anim", _at(z[0], 12), lane)
    _vol(scene, l1, "LeftPrompt", "Leftindi", _at(z[0], 30), lane)
    _zone(scene, l1, "LeftTurn", "LeftIndicator", _at(z[0], 42, -3), [8, 6, 6])
    _vol(scene, l1, "RightPrompt", "Righttindi", _at(z[0], 58), lane)
    _zone(scene, l1, "RightTurn", "RightIndicator", _at(z[0], 70, 3), [8, 6, 6])
    # Lesson 2 (index 1): hints on the screen before the turns, the barrier at the stop line.
    _vol(scene, l2, "LeftHint", "Leftindi", _at(z[1], 8), lane)
    _vol(scene, l2, "StopLine", "Stop", _at(z[1], 18), lane)
    _zone(scene, l2, "LeftTurn", "LeftIndicator", _at(z[1], 30, -3), [8, 6, 6])
    _vol(scene, l2, "RightHint", "Righttindi", _at(z[1], 44), lane)
    _zone(scene, l2, "RightTurn", "RightIndicator", _at(z[1], 56, 3), [8, 6, 6])
    # Lesson 3 (index 2): the red-line lesson; its cutscene runs when the lesson opens.
    _dl_zone(scene, l3, "RedLineLane", _at(z[2], 20, 4), [4, 4, 20])
    _vol(scene, l3, "StopLine", "Stop", _at(z[2], 42), lane)
    _vol(scene, l3, "LeftPrompt", "Leftindi", _at(z[2], 52), lane)
    _zone(scene, l3, "LeftTurn", "LeftIndicator", _at(z[2], 64, -3), [8, 6, 6])
    _l3_cutscene(scene)
    # Lesson 4 (index 3): the traffic signal at the crossing, then a right turn.
    _vol(scene, l4, "Signal", "TrafficSignal", _at(z[3], 40), lane)
    _vol(scene, l4, "RightPrompt", "Righttindi", _at(z[3], 66), lane)
    _zone(scene, l4, "RightTurn", "RightIndicator", _at(z[3], 78, 3), [8, 6, 6])
    # Lesson 5 (index 4): the speed lesson: a 30 km/h stretch, a wrong-lane strip, a stop line.
    _vol(scene, l5, "SpeedLimitStretch", "SpeedLimit", _at(z[4], 50), [10, 6, 60])
    _dl_zone(scene, l5, "OncomingLane", _at(z[4], 60, 4), [4, 4, 30])
    _vol(scene, l5, "StopLine", "Stop", _at(z[4], 90), lane)
    _vol(scene, l5, "RightPrompt", "Righttindi", _at(z[4], 100), lane)
    _zone(scene, l5, "RightTurn", "RightIndicator", _at(z[4], 112, 3), [8, 6, 6])
    # The signal lesson's waiting traffic stands from the start and goes with its cutscene.
    scene.get(scene.paths["m3_cutscenes"][1])["active"] = True


def _l3_cutscene(scene):
    root = scene.paths["m3_cutscenes"][2]
    z = scene.get(scene.manager["redlinee"])["position"][2]
    redline = scene.add(root, "CutsceneRedLine", active=False, position=[LESSON_X, 0.05, z])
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
        _vol(scene, off, name, "Fail", centre, size, rotation=[0, round(yaw, 3), 0])
    # The developer's route reset: off the route, beside the quarry start.
    _vol(scene, off, "RouteReset", "test", world_offroad.beside_start(), [6, 6, 6])


def add_rule_content(scene):
    _city(scene)
    _streets(scene)
    _school(scene)
    _offroad(scene)
