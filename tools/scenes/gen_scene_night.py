#!/usr/bin/env python3
"""Writes assets/scenes/scene_night.json, the mission scene (off-road route, city levels, school).

Run from anywhere: python3 tools/scenes/gen_scene_night.py

Layout, in world units (metres), y up, +z north:
  city      around the origin, x -340..540, z -240..520: the street grid of
            tools/scenes/world_city.py (two-lane streets, kerbed blocks of buildings, tunnels,
            signals, crossings, traffic lanes); the ten levels drive its right-hand lanes, the
            refinery's gate on z 340 at x 440 with its bays and tanks beyond the east edge
  school    west of the city, x -465..-345, z -235..210: the yard of tools/scenes/world_school.py
  off-road  east of the city, x 1200..4900, z 100..700 (tools/scenes/world_offroad.py): an
            eleven-stage dirt track over hills and a river ford; stage s starts at
            /Offroad/Spawns/Stage<s>Truck and ends at the finish volume
            /Offroad/Route/FinishStage<s+1>, 20 m before stage s+1's spawn; a wall 30 m
            either side keeps trucks by the track, hills reach 330 m or more beyond it
Every root sits at the origin, so a child's position below is its world position, except inside
the trucks and the chase rig, whose children are placed relative to them.

Rule content (volumes, walkers, zones, cutscene behaviours) is added by
tools/scenes/scene_night_rules.py through `add_rule_content(scene)`, called last with the builder
below. Builder API (`scene` is a SceneBuilder):

  scene.add(parent, name, components=None, children=None, tag=None, active=None,
            position=None, rotation=None, scale=None) -> path
      adds an object under `parent` ("/" or "" for a root, else an existing path) and returns its
      path; `children` are object dicts made with obj() (see below), `rotation` Euler degrees.
  scene.get(path) -> dict        the object dict at `path` (edit "active", "tag", ... in place)
  scene.add_component(path, component_dict)
  scene.ref(path, cls=None)      a reference string, "/Path" or "/Path#Class"
  scene.manager                  the GameManager component dict (field name -> value)
  scene.paths                    dict of the key objects' paths:
      "manager"            "/GameManager" (reference it as scene.ref(p, "GameManager"))
      "levels"             list of 10 city level roots, index = city level index
      "lessons"            list of 5 school lesson roots, index = school level index
      "assets"             list of 56 Assets paths (None where the element is not addressed)
      "panels"             list of the 7 Panels_ paths
      "trucks"             list of 5 truck paths (vehicle index 0..4); "trailers" list of 2
      "chase_rig", "driving_camera", "ui", "canvas", "city", "offroad", "school", "audio"
      "offroad_finishes"   list of 11 off-road finish volumes (tag "FinishOffroad", ...1..10)
      "post_extra"         list of the 6 re-placement points
      "m3_cutscenes"       list of 3; "director" list of 3 (objects carrying a CutscenePlayer)
  obj(name, ...)                 module helper building an object dict for `children`
"""
import importlib
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))  # scenelib, scene_night_rules
import clips  # noqa: E402
import physics  # noqa: E402
import routes  # noqa: E402
import scenelib  # noqa: E402
import ui_layout  # noqa: E402
import world_city  # noqa: E402
import world_offroad  # noqa: E402
import world_school  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "scenes", "scene_night.json")

CITY_LEVELS = 10
LESSONS = 5
TRUCKS = 5
OFFROAD_STAGES = 11
MANAGER = "/GameManager#GameManager"


def obj(*args, **kwargs):
    # Computed positions are rounded to millimetres so the file reads cleanly.
    return scenelib.obj(*args, precision=3, **kwargs)


def camera(far=None):
    c = {"type": "Camera"}
    if far is not None:
        c["farClip"] = far
    return c


def call(op, target=MANAGER):
    return {"target": target, "op": op}


volume = scenelib.trigger_volume
switch = scenelib.switch


def button(*args, **kwargs):
    return scenelib.button(*args, make_obj=obj, **kwargs)


def text(name, value, active=None):
    return obj(name, [{"type": "Text", "text": value}], active=active)


def has_class(registration_file, cls):
    try:
        with open(os.path.join(ROOT, registration_file)) as f:
            return re.search(r"add<%s>" % re.escape(cls), f.read()) is not None
    except OSError:
        return False


def spawn_behind(pos, yaw, metres):
    """A point `metres` behind `pos` for an object facing `yaw` degrees (0 = +z)."""
    r = math.radians(yaw)
    return [pos[0] - math.sin(r) * metres, pos[1], pos[2] - math.cos(r) * metres]


class SceneBuilder:
    def __init__(self):
        self.roots = []
        self.manager = {"type": "GameManager"}
        self.paths = {}

    def get(self, path):
        parts = [p for p in path.split("/") if p]
        level = self.roots
        found = None
        for p in parts:
            found = next((o for o in level if o["name"] == p), None)
            if found is None:
                raise KeyError("no object at " + path)
            level = found.setdefault("children", [])
        return found

    def add(self, parent, name, components=None, children=None, tag=None, active=None,
            position=None, rotation=None, scale=None, comment=None):
        o = obj(name, components, children, tag, active, position, rotation, scale, comment)
        if parent in ("", "/"):
            self.roots.append(o)
            return "/" + name
        self.get(parent).setdefault("children", []).append(o)
        return parent + "/" + name

    def add_instance(self, parent, prefab, name, **kwargs):
        """Like add, for an instance of assets/prefabs/`prefab`.json (scenelib.instance's keys)."""
        o = scenelib.instance(prefab, name, precision=3, **kwargs)
        self.get(parent).setdefault("children", []).append(o)
        return parent + "/" + name

    def add_component(self, path, component):
        self.get(path).setdefault("components", []).append(component)

    @staticmethod
    def ref(path, cls=None):
        return path if cls is None else path + "#" + cls

    def tidy(self, objs):
        for o in objs:
            if "children" in o:
                if o["children"]:
                    self.tidy(o["children"])
                else:
                    del o["children"]

    def scene(self):
        self.tidy(self.roots)
        return {
            "format": 1,
            "scene": "scene_night",
            "comment": "generated by tools/scenes/gen_scene_night.py; edit the generator",
            "objects": self.roots,
        }


# --- the city -------------------------------------------------------------------------------------

# City truck spawn points Pos[0..6] (Pos[1] is not used by any level) and their yaw in degrees:
# each stands at the start of its levels' route, in the right-hand lane.
def _city_spawn(level):
    (x, z), yaw = routes.city_start(level)
    return [x, physics.RIDE_HEIGHT, z], yaw


CITY_TRUCK_SPAWNS = [
    _city_spawn(0),           # 0: the depot gate on the main road, start of levels 0..4
    ([43, 0.5, 0], 0),        # 1: second depot lane
    _city_spawn(5),           # 2: level 5, fuel depot road
    _city_spawn(6),           # 3: level 6, warehouse quarter
    _city_spawn(7),           # 4: level 7, harbour road
    _city_spawn(8),           # 5: level 8, quarry road
    _city_spawn(9),           # 6: level 9, refinery road
]
# pos_Triler[0..8]: the truck spawn each stands behind, on its hitch (levels 2 and 4 take 2 and 3
# behind Pos[0], whichever trailer they couple).
CITY_TRAILER_SPAWNS = [0, 1, 0, 0, 2, 3, 4, 5, 6]
# Post_Extra truck points by index (1: the refinery's filling bay for level 4; 2: beside the
# fuel depot's fill point, level 5; 4: the refinery's night bay, level 9); the trailer points 0, 3
# and 5 stand behind them.
CITY_EXTRA_TRUCK_POINTS = {1: ([490, 0.5, 337], 90), 2: ([-135, 0.5, 343], 270),
                           4: ([490, 0.5, 352], 90)}


def _aim(eye, target):
    """A camera's place and rotation looking from `eye` at `target` (world metres)."""
    return {"position": eye, "rotation": world_city.look_at(eye, target)}


# On the yard's spine, facing north, 70 m apart.
LESSON_TRUCK_SPAWNS = [([world_school.NB_LANE, 0.5, -200 + 70 * m], 0) for m in range(LESSONS)]


def offroad_point(s):
    """Stage s's spawn (0..10) on the off-road track; s = 11 is the end of the last stage."""
    if s >= OFFROAD_STAGES:
        return world_offroad.finish(OFFROAD_STAGES - 1)[0]
    return world_offroad.spawn(s)[0]


def offroad_yaw(s):
    """The way stage s's spawn faces, along the track."""
    return world_offroad.spawn(min(s, OFFROAD_STAGES - 1))[2]


def build():
    sb = SceneBuilder()
    P = sb.paths
    assets = [None] * 56

    # --- manager, loading camera, audio ---------------------------------------------------------
    P["manager"] = sb.add("/", "GameManager", [sb.manager, {"type": "AudioListener"}])
    sb.add("/", "LoadingViewCamera", [camera(), {"type": "AudioListener"}],
           position=[0, 40, -60], rotation=[25, 0, 0],
           comment="listens while the loading panel shows; the city set-up turns its ear off")

    voices = [("HornTruck", "Horn", "truck_horn"), ("good_Job", "VoiceGoodJob", "vo_good_job"),
              ("turn_left", "VoiceTurnLeft", "vo_turn_left"),
              ("turn_right", "VoiceTurnRight", "vo_turn_right"), ("go", "VoiceGo", "vo_go"),
              ("stopp", "VoiceStop", "vo_stop"), ("tl", "VoiceIndicateLeft", "vo_indicate_left"),
              ("tr", "VoiceIndicateRight", "vo_indicate_right"),
              ("slow_Speed", "VoiceSlowDown", "vo_slow_down"),
              ("stopp00", "VoiceStopAtLine", "vo_stop_at_line")]
    P["audio"] = sb.add("/", "Audio")
    for field, name, clip in voices:
        source = {"type": "AudioSource", "clip": clip}
        if field == "HornTruck":
            source["loop"] = True  # sounds for as long as the horn button is held
        p = sb.add(P["audio"], name, [source])
        sb.manager[field] = p

    # --- chase rig and driving camera (Assets[4], myCamera) ---------------------------------------
    P["chase_rig"] = sb.add("/", "ChaseRig", [{"type": "ChaseCamera", "distance": 14, "height": 6},
                                               {"type": "Animator"}], active=False)
    P["driving_camera"] = sb.add(P["chase_rig"], "DrivingCamera",
                                 [camera(500), {"type": "AudioListener"}], tag="MainCamera",
                                 position=[0, 6, -14], rotation=[15, 0, 0])
    assets[4] = P["driving_camera"]

    # --- trucks and trailers ----------------------------------------------------------------------
    with_player = has_class("src/missions/MissionsClasses.cpp", "Player")
    P["trucks"] = []
    sb.add("/", "Trucks")
    for i in range(TRUCKS):
        # Body, controller and looks come from the truck's prefab (gen_prefabs.py).
        comps = [{"type": "Player", "Game": MANAGER}] if with_player else None
        kids = [
            obj("FinishCamera", [camera()], active=False, position=[7, 3, 9],
                rotation=[10, 215, 0]),
            obj("FinishHorn", [{"type": "AudioSource", "clip": "finish_horn", "spatial": True}],
                active=False),
            obj("GlideViewHigh", position=[0, 28, -32], rotation=[40, 0, 0]),
            obj("GlideViewFront", position=[9, 5, 16], rotation=[8, 210, 0]),
        ]
        P["trucks"].append(sb.add_instance("/Trucks", "Truck%d" % i, "Truck%d" % i,
                                           components=comps, children=kids, active=False,
                                           position=[-60 + 12 * i, 0.5, -60]))
    P["trailers"] = []
    sb.add("/", "Trailers")
    for i, kind in enumerate(["BoxTrailer", "TankerTrailer"]):  # 1: city level 2's tanker
        P["trailers"].append(sb.add_instance("/Trailers", kind, kind, active=False,
                                             position=[-60 + 12 * i, 0.5, -80]))

    # --- UI ---------------------------------------------------------------------------------------
    P["canvas"] = sb.add("/", "Canvas")
    ui = sb.add(P["canvas"], "DrivingControls", active=False)
    P["ui"] = ui
    music_on, music_off = ui + "/MusicOnButton", ui + "/MusicOffButton"
    sb.add(ui, "HornButton", [{"type": "Button", "onPress": [call("HornPlay")],
                               "onRelease": [call("HornStop")]}])
    sb.add(ui, "PauseButton", [{"type": "Button", "onClick": [call("Puasegame")]}])
    sb.add(ui, "MusicOnButton", [{"type": "Button", "onClick": [
        call("TruckMusciStop"), switch(music_on, False), switch(music_off, True)]}])
    sb.add(ui, "MusicOffButton", [{"type": "Button", "onClick": [
        call("TruckMusicPlay"), switch(music_off, False), switch(music_on, True)]}], active=False)
    # Blank until a city level or a lesson sets it: off-road stages show no level number.
    level_hud = sb.add(ui, "LevelNumber", [{"type": "Text", "text": ""}])

    canvas = P["canvas"]
    drag = sb.add(canvas, "DragSteering")
    # Pressed, it goes: the engine is starting and the driving controls follow 3 s later.
    engine_start = sb.add(canvas, "EngineStartButton",
                          [{"type": "Button", "onClick": [
                              call("M3StartEngine"),
                              switch(canvas + "/EngineStartButton", False)]}], active=False)
    speed_limit = sb.add(canvas, "SpeedLimitWarning", active=False)
    reward = sb.add(canvas, "RewardSign", active=False)
    penalty = sb.add(canvas, "PenaltySign", active=False)
    delivered = sb.add(canvas, "DeliveryCompleteImage", active=False)
    assets[11] = sb.add(canvas, "RouteArrowHud")
    assets[48] = sb.add(canvas, "RightIndicatorHint", active=False)
    assets[49] = sb.add(canvas, "LeftIndicatorHint", active=False)
    assets[53] = sb.add(canvas, "WrongLaneWarning", active=False)
    offroad_notice = sb.add(canvas, "OffroadNextStageNotice", active=False)
    sb.add(canvas, "Instructions")
    insts = [sb.add(canvas + "/Instructions", "Lesson%dInstructions" % (m + 1), active=False)
             for m in range(LESSONS)]

    panels_root = sb.add(canvas, "Panels")
    home, replay = call("Home"), call("Reply")
    panel_layout = [
        ("TransitionOverlay", []),
        ("LevelComplete", [button("NextButton", [call("Next")]),
                           button("ReplayButton", [replay]), button("HomeButton", [home])]),
        ("Pause", [button("ResumeButton", [call("Resume")]), button("ReplayButton", [replay]),
                   button("HomeButton", [home])]),
        ("WaitOverlay", []),
        ("Loading", [text("LevelNumber", "")]),
        ("LevelFailed", [button("ReplayButton", [replay]), button("HomeButton", [home])]),
        ("LessonComplete", [button("NextButton", [call("NextM3")]),
                            button("ReplayButton", [replay]), button("HomeButton", [home])]),
    ]
    # Drawn in this order, the later on top: the wait overlay over every end panel (a replay or
    # home from the failed or lesson-complete panel waits over it), the loading panel over the
    # wait, the transition overlay over everything. Panels_ keeps its indexes.
    draw_order = ["LevelComplete", "Pause", "LevelFailed", "LessonComplete", "WaitOverlay",
                  "Loading", "TransitionOverlay"]
    made = {name: sb.add(panels_root, name, children=kids, active=False)
            for name, kids in sorted(panel_layout, key=lambda p: draw_order.index(p[0]))}
    P["panels"] = [made[name] for name, _ in panel_layout]

    # --- the city and its shared objects ----------------------------------------------------------
    P["city"] = sb.add("/", "City")
    city = P["city"]
    world_city.build(sb)
    traffic_lessons = sb.add(city, "LessonTraffic",
                             comment="parked and slow cars of the school lessons")
    assets[19] = sb.add(city, "TrafficSignals", active=False, position=[-260, 0, 0])
    assets[37] = sb.add(city, "TankerRouteSigns", active=False, children=[
        obj("Sign%d" % k, [{"type": "MeshRenderer", "mesh": "road_sign"}], position=p,
            rotation=[0, yaw, 0])
        for k, (p, yaw) in enumerate([([208, 0.15, 260], 180), ([348, 0.15, 400], 0)])])
    assets[55] = sb.add(city, "RoadsideParkedCars", position=[-280, 0, -100])
    assets[41] = sb.add(city, "CityTraffic", active=False)
    if has_class("src/behaviours/BehavioursClasses.cpp", "CarControl"):
        # On the harbour block's loop, with a sedan behind the next corner; two cars round the
        # depot block and a pickup round the yard block.
        loop = P["city_lanes"]["HarbourBlockLoop"]
        lane, at, facing = world_city.on_lane(sb, loop, 3)
        sb.add_instance(assets[41], "NightTaxi", "NightTaxi", position=at, rotation=facing,
                        overrides={"#CarMover": {"lane": lane, "maxSpeed": world_city.CAR_SPEED}}, children=[world_city.car_zone()])
        world_city.traffic_car(sb, assets[41], "NightSedan", loop, 22)
        depot = P["city_lanes"]["DepotBlockLoop"]
        world_city.traffic_car(sb, assets[41], "DepotVan", depot, 2, mesh="car_van_1")
        world_city.traffic_car(sb, assets[41], "DepotHatch", depot, 17, mesh="car_hatch_2")
        world_city.traffic_car(sb, assets[41], "YardPickup", P["city_lanes"]["YardBlockLoop"], 4,
                               mesh="car_pickup_0")
    sb.add(city, "Spawns")
    pos = [sb.add(city + "/Spawns", "TruckSpawn%d" % i, position=p, rotation=[0, yaw, 0])
           for i, (p, yaw) in enumerate(CITY_TRUCK_SPAWNS)]
    pos_trailer = []
    for j, truck in enumerate(CITY_TRAILER_SPAWNS):
        p, yaw = CITY_TRUCK_SPAWNS[truck]
        q = spawn_behind(p, yaw, physics.TRAILER_BEHIND)
        pos_trailer.append(sb.add(city + "/Spawns", "TrailerSpawn%d" % j, position=q,
                                  rotation=[0, yaw, 0]))
    city00 = sb.add("/", "CityAmbience", [{"type": "AudioSource", "clip": "city_night_loop"}],
                    comment="street lights and city sound; off on the off-road route")
    main_part = sb.add("/", "MainRouteProps", active=False)
    gas = sb.add("/", "GasStation", position=[80, 0, 10])
    assets[10] = sb.add("/", "DeliveryEffects", active=False,
                        children=[obj("Celebration", active=False)])
    assets[43] = sb.add("/", "FinishCelebration", active=False)

    # The refinery on the city's east edge: visited by city levels 4 and 9.
    refinery = sb.add("/", "Refinery")
    # Its gate stands on the refinery road (z 340) at x 440; the filling bays lie beyond the grid.
    assets[34] = sb.add(refinery, "FlareStacks", active=False, position=[512, 0, 338])
    assets[36] = sb.add(refinery, "TankerQueue", active=False, position=[500, 0, 310])
    assets[38] = sb.add(refinery, "ExitGateOpen", active=False, position=[455, 0, 330])
    assets[39] = sb.add(refinery, "ExitGateClosed", position=[455, 0, 330])
    assets[44] = sb.add(refinery, "CutsceneCamera",
                        [camera(), {"type": "CutscenePlayer", "duration": 17, "enabled": False}],
                        active=False, position=[455, 18, 300],
                        rotation=world_city.look_at([455, 18, 300], [490, 1, 340]))
    sb.add(refinery, "ExtraPoints")
    # Re-placement pairs (truck point, trailer point): (1, 0), (2, 3), (4, 5); each trailer point
    # stands on its truck point's hitch, so the rig stays coupled when it is moved.
    extra = [None] * 6
    for truck_i, trailer_i in ((1, 0), (2, 3), (4, 5)):
        p, yaw = CITY_EXTRA_TRUCK_POINTS[truck_i]
        extra[truck_i] = (p, yaw)
        extra[trailer_i] = (spawn_behind(p, yaw, physics.TRAILER_BEHIND), yaw)
    P["post_extra"] = [sb.add(refinery + "/ExtraPoints", "Point%d" % i, position=p,
                              rotation=[0, yaw, 0]) for i, (p, yaw) in enumerate(extra)]

    # --- city level roots: level index L lives under /Level<L+1> --------------------------------
    P["levels"] = [sb.add("/", "Level%d" % (L + 1), active=False) for L in range(CITY_LEVELS)]
    lv = P["levels"]
    # L0, the showroom (world_city.SHOWROOM, its hall facing the main road from the west): the
    # display truck turns on its turntable inside, then rolls out through the lifting shutter onto
    # the forecourt, clear of the road; the camera looks across the road at the glass front.
    hall_x, hall_y, hall_z = world_city.SHOWROOM["centre"]
    front_x = world_city.SHOWROOM["front_x"]
    deck = hall_y + 0.1 + 0.3 + 0.5  # the hall's floor, the turntable's deck, a vehicle's origin
    showroom_path = sb.add(lv[0], "ShowroomPath")
    wp = [sb.add(showroom_path, "Waypoint%d" % i, position=p)
          for i, p in enumerate([[front_x - 6, deck - 0.2, hall_z], [front_x + 5, hall_y + 0.5,
                                                                    hall_z]])]
    assets[0] = sb.add(lv[0], "ShowroomDisplayTruck",
                       [{"type": "WaypointFollower", "waypoints": wp, "speed": 3, "loop": False,
                         "enabled": False}, {"type": "MeshRenderer", "mesh": "truck_3"}],
                       position=[hall_x, deck, hall_z], rotation=[0, 90, 0])
    assets[1] = sb.add(lv[0], "ShowroomCustomers", position=[front_x + 4, hall_y, hall_z], children=[
        obj("Customer0", [{"type": "MeshRenderer", "mesh": "walker_1"}], position=[0, 0, -9],
            rotation=[0, 20, 0]),
        obj("Customer1", [{"type": "MeshRenderer", "mesh": "walker_3"}], position=[1, 0, -7.5],
            rotation=[0, 250, 0]),
        obj("Customer2", [{"type": "MeshRenderer", "mesh": "walker_2"}], position=[-1, 0, 9],
            rotation=[0, 160, 0])])
    assets[2] = sb.add(lv[0], "ShowroomCamera", [camera()],
                       **_aim([4, 5, 6], [hall_x + 4, 3, hall_z]))
    # The set stands on the hall's floor: the shutter in the door of the glass front (it lifts
    # 4.5 m behind the fascia), the turntable under the display truck.
    assets[3] = sb.add(lv[0], "ShowroomSet", [{"type": "Animator", "enabled": False}],
                       children=[obj("ShutterFrame", children=[
                           obj("Shutter", [{"type": "Animator", "enabled": False},
                                           {"type": "MeshRenderer", "mesh": "box"}],
                               position=[0, 2.2, 0], scale=[8, 4.4, 0.2])],
                           position=[front_x - hall_x - 0.4, 0.1, 0], rotation=[0, 90, 0]),
                           obj("Turntable", [{"type": "Animator"},
                                             {"type": "MeshRenderer", "mesh": "turntable"}],
                               position=[0, 0.1, 0])], position=[hall_x, hall_y, hall_z])
    assets[42] = sb.add(lv[0], "IntroOverlay", active=False,
                        children=[button("SkipButton", [call("Skip")], label="SKIP")])
    # L1, the loading yard: the gate of the yard road (x -80) and the crane beside it.
    assets[5] = sb.add(lv[1], "YardGate", [{"type": "Animator", "enabled": False}],
                       position=[-80, 0, 150])
    # The crane's mast (20 m) collides; its arm swings 20 m up, clear of any rig, drawn only.
    assets[6] = sb.add(lv[1], "LoadingCrane", children=[
        obj("CraneTower", children=[
            obj("Mast", [{"type": "MeshRenderer", "mesh": "box"}, {"type": "BoxCollider"}],
                position=[0, 10, 0], scale=[1.5, 20, 1.5])]),
        obj("CraneArm", [{"type": "Animator"}], children=[
            obj("Jib", [{"type": "MeshRenderer", "mesh": "box"}], position=[4, 20.5, 0],
                scale=[22, 1, 1.2]),
            obj("Hook", [{"type": "MeshRenderer", "mesh": "box"}], position=[12, 16, 0],
                scale=[0.3, 8, 0.3])])], position=[-95, 0, 200])
    assets[7] = sb.add(lv[1], "YardIntroCamera", [camera()],
                       **_aim([-76, 12, 128], [-92, 8, 200]))
    # Over the yard road's east lane, looking at the container stacks beside it.
    assets[8] = sb.add(lv[1], "ContainerCloseupCamera", [camera()], active=False,
                       **_aim([-77, 6, 204], [-60, 2.5, 230]))
    assets[9] = sb.add(lv[1], "DeliveryMarker", active=False, position=[-195, 0, 343])
    # L2, the convoy: the view over the city on the way north at x 200.
    assets[12] = sb.add(lv[2], "CityViewCamera", [camera()], active=False,
                        **_aim([230, 35, 215], [203, 0, 255]))
    assets[13] = sb.add(lv[2], "ConvoyIntroCamera", [camera()], active=False,
                        **_aim([12, 8, -25], [3, 1, 40]))
    # Two rigs waiting up the main road for the player's tanker (drawn only; gone at the
    # hand-over): trailers 11 m behind their trucks.
    assets[14] = sb.add(lv[2], "ConvoyTrucks", active=False, position=[3, 0.5, 40], children=[
        obj(name, [{"type": "MeshRenderer", "mesh": mesh}], position=[0, 0, z])
        for name, mesh, z in (("Truck0", "truck_1", 11), ("Trailer0", "trailer_box", 0),
                              ("Truck1", "truck_4", 36), ("Trailer1", "trailer_tanker", 25))])
    # L3, the diner on the north side of z 260, west of the main road.
    assets[15] = sb.add(lv[3], "DinerNeonSign", active=False, position=[-40, 6, 270])
    assets[16] = sb.add(lv[3], "DinerIntroCamera", [camera()],
                        **_aim([-15, 10, 240], [-40, 4, 270]))
    assets[17] = sb.add(lv[3], "DinerViewCamera", [camera()], active=False,
                        **_aim([-62, 5, 257], [-40, 3, 268]))
    assets[18] = sb.add(lv[3], "IntroTitle", active=False)
    # L4, the refinery run: the intro looks at the rig at the depot gate.
    assets[20] = sb.add(lv[4], "IntroTitle", active=False)
    assets[21] = sb.add(lv[4], "RefineryIntroCamera", [camera()], active=False,
                        **_aim([-3, 12, 28], [3, 1, -3]))
    # L5, the fuel depot: child 0 is its intro camera; the fill point on z 340 at x -120.
    sb.add(lv[5], "IntroCamera", [camera()], **_aim([110, 14, 180], [130, 1, 197]))
    assets[45] = sb.add(lv[5], "IntroTitle")
    assets[22] = sb.add(lv[5], "FillPointCamera", [camera()], active=False,
                        **_aim([-120, 6, 325], [-135, 2, 343]))
    assets[25] = sb.add(lv[5], "FuelHose", [{"type": "Animator", "enabled": False}],
                        position=[-130, 2, 352])
    sb.add(lv[5], "FillingCutscene", [{"type": "CutscenePlayer", "duration": 11,
                                       "enabled": False}])
    # L6, the warehouse in its yard west of the quarry road (world_city.WAREHOUSE): lamps either
    # side of its roller door, which rolls up as the rig turns in.
    door_x, door_z = world_city.WAREHOUSE["door_x"], world_city.WAREHOUSE["door_z"]
    assets[26] = sb.add(lv[6], "WarehouseLights", active=False, position=[door_x + 1.5, 0, door_z],
                        children=[obj("Lamp%d" % k, [{"type": "MeshRenderer",
                                                      "mesh": "street_lamp"}],
                                      position=[0, 0, dz], rotation=[0, 90, 0])
                                  for k, dz in enumerate((-6, 6))])
    assets[27] = sb.add(lv[6], "WarehouseDoor", [{"type": "Animator", "enabled": False},
                                                  {"type": "MeshRenderer", "mesh": "box"}],
                        position=[door_x + 0.25, 2.5, door_z], scale=[0.3, 5, 6.4])
    # The intro shows where the load goes: the lit door of the warehouse, from the yard's mouth.
    assets[28] = sb.add(lv[6], "WarehouseIntroCamera", [camera()],
                        **_aim([-226, 9, -66], [door_x, 3, door_z]))
    # L7, the harbour.
    assets[29] = sb.add(lv[7], "HarbourIntroCamera", [camera()],
                        **_aim([420, 25, -95], [400, 1, -117]))
    assets[30] = sb.add(lv[7], "HarbourCranes", active=False, position=[320, 0, -225])
    # L8, the quarry.
    assets[31] = sb.add(lv[8], "QuarryDust", active=False, position=[-190, 0, -225])
    assets[32] = sb.add(lv[8], "QuarryIntroCamera", [camera()],
                        **_aim([-200, 18, -245], [-217, 1, -220]))
    assets[33] = sb.add(lv[8], "MidRouteCamera", [camera()], active=False,
                        **_aim([-218, 12, 30], [-217, 1, 0]))
    # L9, the refinery night delivery.
    assets[35] = sb.add(lv[9], "RefineryIntroCamera", [camera()],
                        **_aim([80, 20, 484], [60, 1, 477]))

    # --- the school yard --------------------------------------------------------------------------
    P["school"] = sb.add("/", "School")
    school = P["school"]
    world_school.build(sb, school)
    cross4 = world_school.JUNCTIONS[3]
    P["lessons"] = [sb.add(school, "Lesson%d" % (m + 1), active=False) for m in range(LESSONS)]
    turn_cutscene = sb.add(school, "TurnLessonCutscene", active=False)
    # Its view over the junction where the lesson turns left: it renders while the cutscene shows
    # (the camera switched on last), and the driving view comes back after it.
    turn_at = world_school.westbound(0)
    sb.add(turn_cutscene, "TurnLessonCamera", [camera()],
           **_aim([world_school.SPINE + 24, 20, turn_at - 42], [world_school.SPINE - 10, 0, turn_at]))
    signal_cutscene = sb.add(school, "SignalLessonCutscene", active=False)
    sig_x, sig_z = world_school.SIGNAL_POLE
    sb.add(signal_cutscene, "RedLight", [{"type": "MeshRenderer", "mesh": "signal_red"}],
           position=[sig_x, 0, sig_z], rotation=[0, 180, 0])
    red_line_cutscene = sb.add(P["lessons"][2], "RedLineCutscene",
                               comment="runs as soon as lesson index 2 opens")
    red_line = sb.add(P["lessons"][2], "RedLineMarker", active=False,
                      position=[world_school.SPINE, 0.05, world_school.WRONG_LANE[0]])
    assets[54] = sb.add(P["lessons"][2], "LessonRoute", active=False)
    # The signal lesson: cars wait across the junction, cross traffic passes on the green.
    def car(mesh):
        return [{"type": "MeshRenderer", "mesh": mesh}]

    assets[46] = sb.add(school, "SignalWaitingCars", position=[world_school.SB_LANE, 0.4,
                                                               cross4 + 10],
                        rotation=[0, 180, 0],
                        children=[obj("Car0", car("car_sedan_1")),
                                  obj("Car1", car("car_hatch_2"), position=[0, 0, 7])])
    # The signal's lit lenses on the yard's signal: red while the lesson's waiting traffic stands
    # (the cutscene root below), green from 14 s into its cutscene.
    signal_at = {"position": [sig_x, 0, sig_z], "rotation": [0, 180, 0]}
    assets[47] = sb.add(school, "SignalGreenArrow", [{"type": "MeshRenderer",
                                                      "mesh": "signal_green"}], active=False,
                        **signal_at)
    assets[50] = sb.add(school, "SignalCutsceneCamera", [camera()], active=False,
                        position=[world_school.SPINE - 14.5, 9, cross4 - 25], rotation=[16, 36, 0])
    assets[51] = sb.add(school, "SignalCrossingCars", [{"type": "Animator", "enabled": False}],
                        position=[world_school.SPINE + 18.5, 0.4, world_school.westbound(3)],
                        rotation=[0, 270, 0],
                        children=[obj("Car0", car("car_van_3")),
                                  obj("Car1", car("car_sedan_2"), position=[0, 0, -8])])
    x, z = world_school.STOP_LINES[0]
    assets[52] = sb.add(school, "StopLineBarrier", [{"type": "Animator", "enabled": False}],
                        position=[world_school.SPINE + 8.5, 0, z],
                        children=[obj("Arm", [{"type": "MeshRenderer", "mesh": "barrier"}])])
    signal_player = sb.add(school, "SignalCutscene", [{"type": "CutscenePlayer", "duration": 14,
                                                       "enabled": False}])
    sb.add(school, "Spawns")
    pos2, pos_trailer2 = [], []
    for m, (p, yaw) in enumerate(LESSON_TRUCK_SPAWNS):
        pos2.append(sb.add(school + "/Spawns", "Lesson%dTruck" % (m + 1), position=p,
                           rotation=[0, yaw, 0]))
        pos_trailer2.append(sb.add(school + "/Spawns", "Lesson%dTrailer" % (m + 1),
                                   position=spawn_behind(p, yaw, 11), rotation=[0, yaw, 0]))

    # --- the off-road area ------------------------------------------------------------------------
    P["offroad"] = sb.add("/", "Offroad", active=False)
    off = P["offroad"]
    world_offroad.add_terrain(sb, off, obj)
    world_offroad.add_scenery(sb, off, obj)
    world_offroad.add_boundary(sb, off, obj)
    world_offroad.add_farms(sb, off, obj)
    world_offroad.river_water(sb, off, has_class("src/behaviours/BehavioursClasses.cpp",
                                                  "Scrollwater"))
    sb.add(off, "Route")
    P["offroad_finishes"] = []
    for s in range(OFFROAD_STAGES):
        tag = "FinishOffroad" if s == 0 else "FinishOffroad%d" % s
        centre, yaw = world_offroad.finish(s)
        P["offroad_finishes"].append(
            sb.add(off + "/Route", "FinishStage%d" % (s + 1), [volume([14, 6, 6])], tag=tag,
                   position=centre, rotation=[0, yaw, 0]))
    sb.add(off, "Spawns")
    pos1, pos_trailer1 = [], []
    for s in range(OFFROAD_STAGES):
        # A stage starts just past the previous finish volume, so that volume stays behind.
        truck, trailer, yaw = world_offroad.spawn(s)
        pos1.append(sb.add(off + "/Spawns", "Stage%dTruck" % s, position=truck,
                           rotation=[0, yaw, 0]))
        pos_trailer1.append(sb.add(off + "/Spawns", "Stage%dTrailer" % s, position=trailer,
                                   rotation=[0, yaw, 0]))
    # Each stage's way, counted while the saved stage is that stage.
    sb.add(off, "Stages")
    for s in range(OFFROAD_STAGES):
        sb.add(off + "/Stages", "Stage%d" % s, [routes.offroad(s)])

    # --- the levels' routes, on their roots ---------------------------------------------------------
    for L, root in enumerate(lv):
        sb.add_component(root, routes.city(L))
    for m, root in enumerate(P["lessons"]):
        sb.add_component(root, routes.lesson(m))

    # --- the manager's references -----------------------------------------------------------------
    P["assets"] = assets
    P["m3_cutscenes"] = [turn_cutscene, signal_cutscene, red_line_cutscene]
    P["director"] = [assets[44], lv[5] + "/FillingCutscene", signal_player]
    m = sb.manager
    m.update({
        "Level": lv, "levelM3": P["lessons"], "Pos": pos, "pos_Triler": pos_trailer,
        "Pos1": pos1, "Pos2": pos2, "pos_Triler1": pos_trailer1, "pos_Triler2": pos_trailer2,
        "Player": P["trucks"], "Trailer": P["trailers"], "Assets": assets,
        "Panels_": P["panels"], "Post_Extra": P["post_extra"],
        "Btn_Music": [music_on, music_off], "trigger": P["offroad_finishes"][:10],
        "in_lvl_obj": [], "insts": insts, "offraod_Inst": [offroad_notice],
        "m3_CutScenes": P["m3_cutscenes"], "director": P["director"], "Skyboxspeed": 0.2,
        "brexcam": P["chase_rig"], "listner0": "/LoadingViewCamera", "Offroad": off,
        "city": city, "ui": ui, "trafficc": traffic_lessons, "main_Part": main_part,
        "city00": city00, "m2_CompImg": delivered, "gasStation": gas, "deeduction": penalty,
        "addition": reward, "m3_SB": engine_start, "redlinee": red_line, "mobile_Drag": drag,
        "speed_Limit": speed_limit, "myCamera": P["driving_camera"],
        "LevelNO": [level_hud, P["panels"][4] + "/LevelNumber"],
    })

    rules = importlib.import_module("scene_night_rules")
    rules.add_rule_content(sb)

    # The cutscenes, marked for the window (letterbox, what each shows, the HUD hidden while it
    # plays): each mark is on an object that is active exactly while its cutscene shows, with
    # its length in game time where the level's timings fix it.
    cutscenes = [
        (assets[2], "The showroom: your truck rolls out onto the road", 37.7),
        (assets[7], "The loading yard by the canal", 19),
        (assets[13], "The convoy waiting up the main road for your tanker", 25),
        (assets[16], "The diner: tonight's delivery", 7),
        (assets[21], "Your rig at the depot gate, bound for the refinery", 7),
        (lv[5] + "/IntroCamera", "The fuel depot road", 5.3),
        (assets[28], "The warehouse door where the load goes", 17),
        (assets[29], "The harbour road along the quay", 13),
        (assets[32], "The road down into the quarry", 11),
        (assets[35], "The refinery at night", 13),
        (assets[12], "A view over the city", 7),
        (assets[17], "The diner as you pass it", 15),
        (assets[33], "Halfway along the quarry road", 3),
        (assets[44], "The refinery fills your tanker", 18),
        (assets[22], "Filling up at the fuel depot", 19),
        (turn_cutscene, "The junction ahead, where the lesson turns left", 23),
        (assets[50], "The traffic signal: wait until it turns green", 16),
        (red_line_cutscene, "The red line: where to stop, and where not to", 19.5),
    ] + [(t + "/FinishCamera", "Delivered: the level is done", 10) for t in P["trucks"]]
    for path, caption, seconds in cutscenes:
        sb.add_component(path, {"type": "CutsceneView", "caption": caption, "seconds": seconds})

    # The city's ground is its streets, blocks and yards (world_city.py), the school yard's and
    # the off-road terrain their own.
    clips.add_mission_clips(sb)
    return sb.scene()


def main():
    scene = build()
    ui_layout.apply("scene_night.json", scene["objects"])
    with open(OUT, "w") as f:
        f.write(scenelib.dumps(scene))
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
