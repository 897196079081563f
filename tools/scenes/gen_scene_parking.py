#!/usr/bin/env python3
"""Writes assets/scenes/scenenightParking.json, the parking scene.

Five parking levels (the parking level selection offers five), five trucks (vehicle indexes 0..4,
the garage's index space), the chase camera rig, the seven panels and the on-screen controls.
Run from anywhere: python3 tools/scenes/gen_scene_parking.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import clips  # noqa: E402
import physics  # noqa: E402
import routes  # noqa: E402
import scenelib  # noqa: E402
import ui_layout  # noqa: E402

LEVEL_COUNT = 5
TRUCK_COUNT = 5
LIFT_LEVEL = 2  # 0-based index of the level whose bay sits on a lift deck
LIFT_HEIGHT = 8  # metres from the ground to the upper deck
LIFT_SECONDS = 4  # of rising, within the 5 s the lift volume holds the truck
# The finish camera takes over 0.5 s after the finish and the complete panel follows 14 s later;
# it circles the parked truck meanwhile.
FINISH_ORBIT = {"seconds": 12, "degrees": -80, "rise": 1, "centre": [0, 1.5, 0]}

MANAGER = "/GameManager#GameManagerParking"


obj = scenelib.obj
trigger = scenelib.trigger_volume
switch = scenelib.switch
button = scenelib.button


def call(op, target=MANAGER):
    return {"target": target, "op": op}


def sprite(name, color, position=None, scale=None):
    return obj(name, [{"type": "SpriteRenderer", "color": color}], position=position, scale=scale)


# The lots. A level's ground surface is at y -0.5 (the upper deck's at 7.5): trucks and trailers
# stand with their origin RIDE_HEIGHT above it. Headings are degrees about the up axis, 0 facing +z.
# Each level: its spawn, its bay (centre and heading), its route's corners from the spawn to the
# finish volume, and its fail volumes: (name, kind, centre, size [x, y, z], yaw). Kinds are the
# looks: "cones" is a line of cones along the volume's long side, the others one mesh.
# A rig (truck 0 and its trailer) is 17 m from cab front to trailer tail and off-tracks up to 4 m
# inside a turn of 15 m radius, so every fail volume stands at least 5 m beside the route's legs.
BAY_LENGTH = 20  # metres: the whole rig parks between the lines
BAY_WIDTH = 4.4
FINISH_DEPTH = 2  # the finish volume lies across the bay's head; the cab reaches it last
LAYOUTS = [
    # 1: straight up a coned lane into the bay before the end wall.
    {"spawn": [0, 0, -45], "yaw": 0, "bay": [0, 0, 28], "bay_yaw": 0,
     "route": [(0, 0, -45), (0, 0, 37)],
     "fails": [("Kerb_Left", "cones", [-5.5, 0, -4], [1, 1, 84], 0),
               ("Kerb_Right", "cones", [5.5, 0, -4], [1, 1, 84], 0),
               ("Wall_End", "wall", [0, 0, 43], [12, 3, 1], 0)]},
    # 2: east along the lot, a left turn, north into the bay between two parked cars.
    {"spawn": [-45, 0, -30], "yaw": 90, "bay": [20, 0, 22], "bay_yaw": 0,
     "route": [(-45, 0, -30), (5, 0, -30), (12, 0, -28), (17, 0, -23), (20, 0, -15), (20, 0, 31)],
     "fails": [("ParkedCar_A", "parked_car", [14.5, 0, 22], [2, 2, 5], 0),
               ("ParkedCar_B", "parked_car", [25.5, 0, 22], [2, 2, 5], 0),
               ("Kerb_South", "kerb", [-10, 0, -38], [80, 1, 1], 0),
               ("Kerb_North", "kerb", [10, 0, 40], [50, 1, 1], 0),
               ("Cones_Corner", "cones", [-5, 0, 0], [20, 1, 1], 0)]},
    # 3: up the lane onto the lift, up 8 m, and on along the upper deck to the bay.
    {"spawn": [0, 0, -40], "yaw": 0, "bay": [0, 8, 43], "bay_yaw": 0,
     "route": [(0, 0, -40), (0, 0, 15), (0, 8, 17), (0, 8, 52)],
     "fails": [("Rail_Left", "kerb", [-5.5, 0, -22], [1, 2, 42], 0),
               ("Rail_Right", "kerb", [5.5, 0, -22], [1, 2, 42], 0),
               ("DeckRail_Left", "kerb", [-6.5, 8, 41], [1, 2, 40], 0),
               ("DeckRail_Right", "kerb", [6.5, 8, 41], [1, 2, 40], 0),
               ("Deck_Edge", "wall", [0, 8, 59], [12, 2, 1], 0)]},
    # 4: an S between two barrier lines: north, west along the middle lane, north into the bay.
    {"spawn": [35, 0, -45], "yaw": 0, "bay": [-25, 0, 36], "bay_yaw": 0,
     "route": [(35, 0, -45), (35, 0, -15), (33, 0, -7.5), (27.5, 0, -2), (20, 0, 0),
               (-10, 0, 0), (-17.5, 0, 2), (-23, 0, 7.5), (-25, 0, 15), (-25, 0, 45)],
     "fails": [("Barrier_South", "barrier", [-18, 0, -8], [64, 2, 1], 0),
               ("Barrier_North", "barrier", [25, 0, 8], [50, 2, 1], 0),
               ("Container", "container", [-32, 0, 36], [3, 3, 12], 0),
               ("Kerb_East", "kerb", [45, 0, -20], [1, 1, 50], 0),
               ("Cones_Bay", "cones", [-18, 0, 36], [1, 1, 16], 0)]},
    # 5: east past a row of pillars, a left turn, north into the bay beside a parked truck.
    {"spawn": [-50, 0, -45], "yaw": 90, "bay": [35, 0, 30], "bay_yaw": 0,
     "route": [(-50, 0, -45), (20, 0, -45), (27.5, 0, -43), (33, 0, -37.5), (35, 0, -30),
               (35, 0, 39)],
     "fails": [("Pillar_A", "pillar", [-30, 0, -30], [2, 4, 2], 0),
               ("Pillar_B", "pillar", [-10, 0, -30], [2, 4, 2], 0),
               ("Pillar_C", "pillar", [10, 0, -30], [2, 4, 2], 0),
               ("Pillar_D", "pillar", [24, 0, 0], [2, 4, 2], 0),
               ("ParkedTruck", "parked_truck", [41, 0, 30], [3, 3, 10], 0),
               ("Kerb_South", "kerb", [-5, 0, -53], [100, 1, 1], 0),
               ("Wall_North", "wall", [30, 0, 48], [40, 3, 1], 0)]},
]

BAY_GREEN = [0.2, 1, 0.3, 1]
LINE_WHITE = [1, 1, 1, 1]
CONE_GAP = 3  # metres between cones along a coned volume
LIFT_Z = 10  # the lift's centre along its lane
LIFT_LENGTH = 22  # the whole rig stands on the platform before the lift volume stops it
LIFT_WIDTH = 6
# Fail volumes that look like a vehicle parked there.
LOOK_MESHES = {"parked_car": "car", "parked_truck": "truck"}
# What the failed panel says of each kind of fail volume (its line under the title).
FAIL_CAUSES = {"cones": "You hit the cones.", "parked_car": "You hit a parked car.",
               "parked_truck": "You hit a parked truck.", "kerb": "You ran into the kerb.",
               "barrier": "You hit a barrier.", "wall": "You hit the wall.",
               "pillar": "You hit a pillar.", "container": "You hit a container."}


def fail_volume(name, kind, centre, size, yaw):
    """A volume that fails the level, with its looks: cones along it, or its own mesh."""
    children = []
    if kind == "cones":
        along = 0 if size[0] >= size[2] else 2
        n = int(size[along] // CONE_GAP) + 1
        for i in range(n):
            off = -size[along] / 2 + i * size[along] / (n - 1)
            pos = [0, -0.5, 0]
            pos[along] = round(off, 2)
            children.append(obj("Cone%d" % i, [{"type": "MeshRenderer", "mesh": "traffic_cone"}],
                                position=pos))
    elif kind in LOOK_MESHES:
        children.append(obj("Look", [{"type": "MeshRenderer", "mesh": LOOK_MESHES[kind]}],
                            position=[0, -0.5, 0]))
    else:
        # Kerbs, walls, barriers, pillars, containers: a box the volume's size, on the ground.
        children.append(obj("Look", [{"type": "MeshRenderer", "mesh": "box"}],
                            position=[0, size[1] / 2 - 0.5, 0], scale=size))
    comps = [trigger(size), {"type": "FailCause", "text": FAIL_CAUSES[kind],
                             "label": "/Canvas/LevelFailed/Reason"}]
    return obj(name, comps, tag="Fail", position=centre, rotation=[0, yaw, 0], children=children)


def bay_parts(bay, yaw):
    """The bay's painted lines and, across its head, the finish volume (child 0: its sign)."""
    r = math.radians(yaw)
    head = [bay[0] + math.sin(r) * (BAY_LENGTH / 2 - FINISH_DEPTH / 2), bay[1],
            bay[2] + math.cos(r) * (BAY_LENGTH / 2 - FINISH_DEPTH / 2)]
    half = BAY_WIDTH / 2
    # The bay outline pulses cyan to yellow so the goal stands out at night.
    marker = obj("BayMarker", [{"type": "ColorChange"}], position=bay, rotation=[0, yaw, 0],
                 children=[
                     sprite("Line_Left", LINE_WHITE, position=[-half, -0.45, 0],
                            scale=[0.2, 1, BAY_LENGTH]),
                     sprite("Line_Right", LINE_WHITE, position=[half, -0.45, 0],
                            scale=[0.2, 1, BAY_LENGTH]),
                     sprite("Line_Head", LINE_WHITE, position=[0, -0.45, BAY_LENGTH / 2],
                            scale=[BAY_WIDTH, 1, 0.2]),
                 ])
    # Child 0 of the finish volume is the "parked" sign it shows; the sign faces the camera.
    finish = obj("Finish", [trigger([BAY_WIDTH - 0.9, 3, FINISH_DEPTH])], tag="Finish",
                 position=[round(v, 2) for v in head], rotation=[0, yaw, 0], children=[
                     obj("ParkedSign", [{"type": "SpriteRenderer", "color": BAY_GREEN,
                                         "label": "PARKED", "billboard": True},
                                        {"type": "LookAtCamera", "lookOnlyOnAwake": False}],
                         active=False, position=[0, 4, 0]),
                 ])
    return marker, finish


def trailer(lay):
    """Truck 0's trailer, waiting coupled-to-be behind the level's spawn: placing the truck at the
    spawn brings the kingpin onto the hitch, and the joint takes hold."""
    r = math.radians(lay["yaw"])
    s = lay["spawn"]
    back = physics.TRAILER_BEHIND
    pos = [round(s[0] - math.sin(r) * back, 2), s[1], round(s[2] - math.cos(r) * back, 2)]
    return scenelib.instance("BoxTrailer", "Trailer", position=pos, rotation=[0, lay["yaw"], 0],
                             overrides={"#ConfigurableJoint": {"connectedBody": "/Trucks/Truck0"}})


def level(index):
    lay = LAYOUTS[index]
    bay = lay["bay"]
    lvl_path = "/Levels/Level%d" % (index + 1)
    marker, finish = bay_parts(bay, lay["bay_yaw"])
    children = [
        obj("SpawnPoint", position=lay["spawn"], rotation=[0, lay["yaw"], 0]),
        # The lot's surface, its top at -0.5 under the whole level.
        obj("Ground", [{"type": "MeshRenderer", "mesh": "parking_lot_%d" % (index + 1)},
                       {"type": "BoxCollider", "center": [0, -1.5, 0], "size": [160, 2, 160]}]),
        obj("FailVolumes", children=[fail_volume(*f) for f in lay["fails"]]),
        marker,
        finish,
        trailer(lay),
        # A board with the level number, turned once towards the player's camera.
        obj("LevelBoard", [{"type": "Text", "text": "PARKING %d" % (index + 1)},
                           {"type": "LookAtCamera", "lookOnlyOnAwake": True}],
            position=[lay["spawn"][0] + 6, 3, lay["spawn"][2] + 8]),
        # A floodlight on a pole that keeps aiming at the bay.
        obj("Floodlight", [{"type": "SimpleLookAt", "lookAtTarget": lvl_path + "/Finish"}],
            position=[bay[0] + 8, bay[1] + 9, bay[2] - 6]),
    ]
    if index == LIFT_LEVEL:
        # The platform is a kinematic body: its clip moves it and the rig on it rides up. The lift
        # volume lies across the platform's head, so the cab reaches it (and the truck is held
        # there) once the trailer's tail is on the platform too.
        head = LIFT_LENGTH / 2 - 1.5
        children.append(obj("Lift", position=[0, 0, LIFT_Z], children=[
            obj("LiftPlatform", [clips.lift_raise(LIFT_HEIGHT, LIFT_SECONDS),
                                 {"type": "MeshRenderer", "mesh": "lift_platform"},
                                 physics.kinematic(),
                                 {"type": "BoxCollider", "center": [0, -2, 0],
                                  "size": [LIFT_WIDTH, 3, LIFT_LENGTH]}], children=[
                obj("LiftUP", [trigger([4, 2, 2])], tag="LiftUP", position=[0, 0, head]),
            ]),
        ]))
        # The deck's surface at LIFT_HEIGHT - 0.5, from the platform's head on.
        deck_start = LIFT_Z + LIFT_LENGTH / 2
        children.append(obj("UpperDeck", [{"type": "BoxCollider", "size": [14, 2, 45]}],
                            position=[0, LIFT_HEIGHT - 1.5, deck_start + 22.5], children=[
                                obj("Look", [{"type": "MeshRenderer", "mesh": "box"}],
                                    scale=[14, 2, 45]),
                            ]))
    return obj("Level%d" % (index + 1), [routes.component(LAYOUTS[index]["route"])],
               active=False, children=children)


def truck(index):
    """Truck `index` from its prefab (gen_prefabs.py), with the parking game's behaviour."""
    return scenelib.instance("Truck%d" % index, "Truck%d" % index, [
        {"type": "Player_Park", "Game": MANAGER},
    ], active=False, children=[
        # Child 0: the finish camera that replaces the chase camera once the truck is parked.
        obj("FinishCamera", [{"type": "Camera", "farClip": 300},
                             clips.finish_camera([6, 5, 8], [25, -140, 0], **FINISH_ORBIT)],
            active=False, position=[6, 5, 8], rotation=[25, -140, 0]),
    ])


def panel(name, children, active=False):
    return obj(name, children=children, active=active)


UI = "/Canvas/ParkingUI"


def canvas():
    music_on = UI + "/MusicOn"
    music_off = UI + "/MusicOff"
    parking_ui = obj("ParkingUI", active=False, children=[
        button("Pause", [call("Puasegame")], label="Pause"),
        button("Horn", on_press=[call("HornPlayPark")], on_release=[call("HornStopPark")],
               label="Horn"),
        # Shown while in-game music is on: switches it off and shows the other button.
        button("MusicOn", [call("TruckMusciStop"), switch(music_off, True),
                           switch(music_on, False)], label="Music: on"),
        button("MusicOff", [call("TruckMusicPlay"), switch(music_on, True),
                            switch(music_off, False)], label="Music: off", active=False),
        # Points along the level's route to its bay while the truck is driven.
        obj("RouteArrow"),
    ])
    complete = panel("LevelComplete", [
        obj("Title", [{"type": "Text", "text": "Level complete!"}]),
        obj("Reward", [{"type": "Text", "text": "+500"}]),
        button("Next", [call("Next")], label="Next level"),
        button("Replay", [call("Reply")], label="Replay"),
        button("Home", [call("Home")], label="Home"),
    ])
    failed = panel("LevelFailed", [
        obj("Title", [{"type": "Text", "text": "Level failed"}]),
        # What ended the level, written by the fail volume the truck met (blank: nothing said).
        obj("Reason", [{"type": "Text", "text": ""}]),
        button("Replay", [call("Reply")], label="Replay"),
        button("Home", [call("Home")], label="Home"),
    ])
    pause = panel("Pause", [
        obj("Title", [{"type": "Text", "text": "Paused"}]),
        button("Resume", [call("Resume")], label="Resume"),
        button("Replay", [call("Reply")], label="Replay"),
        button("Home", [call("Home")], label="Home"),
    ])
    wait = panel("Wait", [obj("Label", [{"type": "Text", "text": "Please wait..."}])])
    loading = panel("Loading", [obj("Label", [{"type": "Text", "text": "Loading..."}])])
    failure = panel("FailurePicture", [obj("Picture", [{"type": "SpriteRenderer",
                                                        "color": [1, 0.1, 0.1, 1]}])])
    finish = panel("FinishPanel", [obj("Label", [{"type": "Text", "text": "PARKED!"}])])
    # The finish notice stays up after the level completes: beneath the end panels, which hide it.
    return obj("Canvas", children=[parking_ui, finish, complete, failed, pause, wait, loading,
                                   failure])


def manager():
    return obj("GameManager", [{
        "type": "GameManagerParking",
        "Player": ["/Trucks/Truck%d" % i for i in range(TRUCK_COUNT)],
        "Levels": ["/Levels/Level%d" % (i + 1) for i in range(LEVEL_COUNT)],
        "Pos": ["/Levels/Level%d/SpawnPoint" % (i + 1) for i in range(LEVEL_COUNT)],
        "Panels": ["/Canvas/LevelComplete", "/Canvas/LevelFailed", "/Canvas/Pause",
                   "/Canvas/Wait", "/Canvas/Loading", "/Canvas/FailurePicture",
                   "/Canvas/FinishPanel"],
        "Btn_Music": [UI + "/MusicOn", UI + "/MusicOff"],
        "parking_UI": UI,
        "brexcam": "/brexcam",
        "lift": "/Levels/Level%d/Lift/LiftPlatform" % (LIFT_LEVEL + 1),
        "HornTruckPark": "/GameManager/Horn",
    }], children=[
        obj("Horn", [{"type": "AudioSource", "clip": "truck_horn", "loop": True}]),
    ])


def scene():
    return {
        "format": 1,
        "scene": "scenenightParking",
        "comment": "generated by tools/scenes/gen_scene_parking.py; edit the generator, not this "
                   "file",
        "objects": [
            manager(),
            obj("brexcam", [{"type": "ChaseCamera", "distance": 12, "height": 5}], children=[
                obj("MainCamera", [{"type": "Camera", "farClip": 400},
                                   {"type": "AudioListener"}], tag="MainCamera",
                    position=[0, 5, -12]),
            ]),
            obj("Trucks", children=[truck(i) for i in range(TRUCK_COUNT)]),
            obj("Levels", children=[level(i) for i in range(LEVEL_COUNT)]),
            canvas(),
        ],
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "assets", "scenes", "scenenightParking.json")
    built = scene()
    ui_layout.apply("scenenightParking.json", built["objects"])
    with open(out, "w") as f:
        json.dump(built, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
