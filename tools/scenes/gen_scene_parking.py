#!/usr/bin/env python3
"""Writes assets/scenes/scenenightParking.json, the parking scene.

Five parking levels (the parking level selection offers five), five trucks (vehicle indexes 0..4,
the garage's index space), the chase camera rig, the seven panels and the on-screen controls.
Run from anywhere: python3 tools/scenes/gen_scene_parking.py
"""
import json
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


# Per level: spawn point, bay position, fail volumes (kerbs, walls, parked cars) of the layout.
LAYOUTS = [
    {"spawn": [0, 0, -30], "spawn_rot": [0, 0, 0], "bay": [0, 0, 20],
     "fails": [("Kerb_Left", [-6, 0, 0], [1, 1, 60]), ("Kerb_Right", [6, 0, 0], [1, 1, 60]),
               ("Wall_End", [0, 0, 28], [12, 3, 1])]},
    {"spawn": [-20, 0, -25], "spawn_rot": [0, 90, 0], "bay": [25, 0, 15],
     "fails": [("ParkedCar_A", [18, 0, 15], [2, 2, 5]), ("ParkedCar_B", [32, 0, 15], [2, 2, 5]),
               ("Kerb_North", [0, 0, 22], [60, 1, 1]), ("Kerb_South", [0, 0, -32], [60, 1, 1])]},
    {"spawn": [0, 0, -40], "spawn_rot": [0, 0, 0], "bay": [0, 8, 30],
     "fails": [("Rail_Left", [-5, 0, 0], [1, 2, 70]), ("Rail_Right", [5, 0, 0], [1, 2, 70]),
               ("Deck_Edge", [0, 8, 36], [12, 2, 1])]},
    {"spawn": [30, 0, -30], "spawn_rot": [0, -45, 0], "bay": [-20, 0, 25],
     "fails": [("Barrier_A", [10, 0, 0], [1, 2, 20]), ("Barrier_B", [-5, 0, 10], [20, 2, 1]),
               ("Container", [-28, 0, 25], [3, 3, 12]), ("Kerb_East", [40, 0, 0], [1, 1, 80])]},
    {"spawn": [-35, 0, -35], "spawn_rot": [0, 45, 0], "bay": [35, 0, 35],
     "fails": [("Pillar_A", [-10, 0, -10], [2, 4, 2]), ("Pillar_B", [0, 0, 0], [2, 4, 2]),
               ("Pillar_C", [10, 0, 10], [2, 4, 2]), ("ParkedTruck", [28, 0, 35], [3, 3, 10]),
               ("Wall_North", [0, 0, 45], [90, 3, 1])]},
]

BAY_GREEN = [0.2, 1, 0.3, 1]
LINE_WHITE = [1, 1, 1, 1]


def level(index):
    lay = LAYOUTS[index]
    bay = lay["bay"]
    lvl_path = "/Levels/Level%d" % (index + 1)
    fails = [obj(n, [trigger(s)], tag="Fail", position=p) for (n, p, s) in lay["fails"]]
    children = [
        obj("SpawnPoint", position=lay["spawn"], rotation=lay["spawn_rot"]),
        # The lot's surface; trucks stand with their origin half a metre above it.
        obj("Ground", [{"type": "MeshRenderer", "mesh": "parking_lot_%d" % (index + 1)},
                       {"type": "BoxCollider", "center": [0, -1.5, 0], "size": [160, 2, 160]}]),
        obj("FailVolumes", children=fails),
        # The bay outline pulses cyan to yellow so the goal stands out at night.
        obj("BayMarker", [{"type": "ColorChange"}], position=bay, children=[
            sprite("Line_Left", LINE_WHITE, position=[-2, 0.05, 0], scale=[0.2, 1, 8]),
            sprite("Line_Right", LINE_WHITE, position=[2, 0.05, 0], scale=[0.2, 1, 8]),
            sprite("Line_Back", LINE_WHITE, position=[0, 0.05, 4], scale=[4, 1, 0.2]),
        ]),
        # Child 0 of the finish volume is the "parked" sign it shows; the sign faces the camera.
        obj("Finish", [trigger([3.5, 3, 7])], tag="Finish", position=bay, children=[
            obj("ParkedSign", [{"type": "SpriteRenderer", "color": BAY_GREEN},
                               {"type": "LookAtCamera", "lookOnlyOnAwake": False}],
                active=False, position=[0, 4, 0]),
        ]),
        # A board with the level number, turned once towards the player's camera.
        obj("LevelBoard", [{"type": "Text", "text": "PARKING %d" % (index + 1)},
                           {"type": "LookAtCamera", "lookOnlyOnAwake": True}],
            position=[lay["spawn"][0] + 6, 3, lay["spawn"][2] + 8]),
        # A floodlight on a pole that keeps aiming at the bay.
        obj("Floodlight", [{"type": "SimpleLookAt", "lookAtTarget": lvl_path + "/Finish"}],
            position=[bay[0] + 8, 9, bay[2] - 6]),
    ]
    if index == LIFT_LEVEL:
        # The bay is on the upper deck; driving onto the platform starts the lift's animation,
        # which carries the truck up while it is held for 5 s.
        # The platform is a kinematic body: the clip moves it, the truck on it rides up.
        children.append(obj("Lift", position=[0, 0, 10], children=[
            obj("LiftPlatform", [clips.lift_raise(LIFT_HEIGHT, LIFT_SECONDS),
                                 {"type": "MeshRenderer", "mesh": "lift_platform"},
                                 physics.kinematic(),
                                 {"type": "BoxCollider", "center": [0, -0.75, 0],
                                  "size": [5, 0.5, 10]}], children=[
                obj("LiftUP", [trigger([4, 2, 8])], tag="LiftUP"),
            ]),
        ]))
        children.append(obj("UpperDeck", [{"type": "BoxCollider", "size": [12, 2, 30]}],
                            position=[0, LIFT_HEIGHT - 1.5, 30]))
    return obj("Level%d" % (index + 1), [routes.parking(index)], active=False, children=children)


def truck(index):
    return obj("Truck%d" % index, [
        *physics.truck_components(index),
        {"type": "Player_Park", "Game": MANAGER},
        {"type": "MeshRenderer", "mesh": "truck_%d" % index},
    ], tag="Player", active=False, children=[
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
        button("Pause", [call("Puasegame")], label="II"),
        button("Horn", on_press=[call("HornPlayPark")], on_release=[call("HornStopPark")],
               label="HORN"),
        # Shown while in-game music is on: switches it off and shows the other button.
        button("MusicOn", [call("TruckMusciStop"), switch(music_off, True),
                           switch(music_on, False)], label="MUSIC ON"),
        button("MusicOff", [call("TruckMusicPlay"), switch(music_on, True),
                            switch(music_off, False)], label="MUSIC OFF", active=False),
    ])
    complete = panel("LevelComplete", [
        obj("Title", [{"type": "Text", "text": "LEVEL COMPLETE"}]),
        obj("Reward", [{"type": "Text", "text": "+500"}]),
        button("Next", [call("Next")], label="NEXT"),
        button("Replay", [call("Reply")], label="REPLAY"),
        button("Home", [call("Home")], label="HOME"),
    ])
    failed = panel("LevelFailed", [
        obj("Title", [{"type": "Text", "text": "LEVEL FAILED"}]),
        button("Replay", [call("Reply")], label="REPLAY"),
        button("Home", [call("Home")], label="HOME"),
    ])
    pause = panel("Pause", [
        obj("Title", [{"type": "Text", "text": "PAUSED"}]),
        button("Resume", [call("Resume")], label="RESUME"),
        button("Replay", [call("Reply")], label="REPLAY"),
        button("Home", [call("Home")], label="HOME"),
    ])
    wait = panel("Wait", [obj("Label", [{"type": "Text", "text": "PLEASE WAIT..."}])])
    loading = panel("Loading", [obj("Label", [{"type": "Text", "text": "LOADING..."}])])
    failure = panel("FailurePicture", [obj("Picture", [{"type": "SpriteRenderer",
                                                        "color": [1, 0.1, 0.1, 1]}])])
    finish = panel("FinishPanel", [obj("Label", [{"type": "Text", "text": "PARKED!"}])])
    return obj("Canvas", children=[parking_ui, complete, failed, pause, wait, loading, failure,
                                   finish])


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
