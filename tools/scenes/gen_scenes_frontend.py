#!/usr/bin/env python3
"""Writes the front-end scene files under assets/scenes/:

  MainMenu.json, Modes_Selection.json, Level_Selection.json, Level_Selection_School.json
  ("Level_Selection School"), Level_Selection_Parking.json and Garage.json.

Level screens: the first level button selects level index 0 and is selectable from the start; level
button n (UnLockbtn[n] with its lock overlay Lockbtn[n]) selects level index n + 1 and unlocks once
level n has been completed, so finishing a level opens the next one.
Garage: five trucks, vehicle indexes 0..4, the same index space as the truck arrays of the mission
and parking scenes. Run from anywhere: python3 tools/scenes/gen_scenes_frontend.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenelib  # noqa: E402
import ui_layout  # noqa: E402

SCENES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                          "scenes")

CITY_LEVELS = 10
SCHOOL_LESSONS = 5
PARKING_LEVELS = 5

# Coins by vehicle index. Vehicle 0 is free; every completion pays 500, so the dearest truck
# (15000) takes about thirty completions.
VEHICLE_PRICES = [0, 2000, 5000, 9000, 15000]

PRIVACY_URL = "https://nighthaul.example/privacy"


obj = scenelib.obj
switch = scenelib.switch


def call(target, op, arg=None):
    a = {"target": target, "op": op}
    if arg is not None:
        a["arg"] = arg
    return a


def button(name, on_click, label, selectable=None, children=None, active=None):
    b = {"type": "Button", "onClick": on_click}
    if selectable is not None:
        b["selectable"] = selectable
    return obj(name, [b, {"type": "Text", "text": label}], children, active=active)


def text(name, value, active=None):
    return obj(name, [{"type": "Text", "text": value}], active=active)


def camera(name, active=None):
    return obj(name, [{"type": "Camera"}, {"type": "AudioListener"}], active=active)


def write(file_name, scene, comment, objects):
    path = os.path.join(SCENES_DIR, file_name)
    ui_layout.apply(file_name, objects)
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"format": 1, "scene": scene, "comment": comment, "objects": objects}, f, indent=2)
        f.write("\n")


def main_menu():
    m = "/Menu#MainMenu"
    main = "/Canvas/MainPanel"
    settings = "/Canvas/SettingsPanel"
    exit_panel = "/Canvas/ExitPanel"
    panels = [main, settings, exit_panel, "/Canvas/GarageWaitPanel", "/Canvas/TopBar",
              "/Canvas/PlayLoadingPanel"]
    lights = [obj("Red" + str(i), [{"type": "SpriteRenderer", "color": [1, 0, 0, 1]}])
              for i in range(2)]
    lights += [obj("Green" + str(i), [{"type": "SpriteRenderer", "color": [0, 1, 0, 1]}])
               for i in range(2)]
    objects = [
        camera("MenuCamera"),
        camera("GarageCamera", active=False),
        obj("Menu", [{
            "type": "MainMenu",
            "Panel": panels,
            "MusicButton1": settings + "/MusicOn",
            "MusicButton2": settings + "/MusicOff",
            "garage_Cam": "/GarageCamera",
            "main_CAm": "/MenuCamera",
            "totalCoins": "/Canvas/TopBar/Coins",
        }]),
        obj("Lights", [{"type": "LightsMover",
                        "first": ["/Lights/Red0", "/Lights/Red1"],
                        "second": ["/Lights/Green0", "/Lights/Green1"]}], lights),
        obj("Canvas", children=[
            obj("MainPanel", children=[
                button("Play", [call(m, "Play")], "Play"),
                # The off-road mission comes 4 s after the press: the loading panel says so.
                button("OffroadMode", [call(m, "SelectMode0"),
                                       switch("/Canvas/PlayLoadingPanel", True)], "Off-road"),
                button("CityMode", [call(m, "SelectMode01")], "City"),
                button("ParkingMode", [call(m, "Levelselection_Parking")], "Parking"),
                button("Settings", [call(m, "Settings")], "Settings"),
                button("Exit", [call(m, "Exit")], "Exit"),
            ]),
            obj("SettingsPanel", active=False, children=[
                # Both start selectable: the menu start leaves them as they are, and a player who
                # saved the sound off must be able to turn it on without pressing off first.
                button("MusicOn", [call(m, "MusicOn")], "Sound on"),
                button("MusicOff", [call(m, "MusicOff")], "Sound off"),
                button("Steering", [call(m, "Steering")], "Steering wheel"),
                button("Touch", [call(m, "Touch")], "Touch buttons"),
                button("Back", [call(m, "Back")], "Back"),
                button("More", [call(SETTINGS_SCREEN, "Open")], "More settings"),
            ]),
            obj("ExitPanel", active=False, children=[
                text("Question", "Leave Night Haul?"),
                button("Yes", [call(m, "Yes")], "Yes"),
                button("No", [call(m, "No")], "No"),
            ]),
            # Shown 3 s after play if the garage has not come up; offers the way back.
            obj("GarageWaitPanel", active=False, children=[
                text("Message", "Still loading the garage..."),
                button("Back", [call(m, "Back")], "Back"),
            ]),
            obj("TopBar", children=[
                text("Coins", "0"),
                button("RateUs", [call(m, "RateUs")], "Rate us"),
                button("MoreGames", [call(m, "UTM")], "More games"),
                button("Privacy", [call(m, "Open_Link", PRIVACY_URL)], "Privacy policy"),
            ]),
            obj("PlayLoadingPanel", active=False, children=[text("Message", "Loading...")]),
        ] + settings_screen_panels()),
        settings_screen_behaviour(),
    ]
    write("MainMenu.json", "MainMenu",
          "Main menu, build index 2: settings, store links, exit, play (garage) and the direct "
          "mode buttons. Generated by tools/scenes/gen_scenes_frontend.py.", objects)


# The settings of this machine (the settings file), opened from the main menu's settings panel:
# its own behaviour, over the menu's panels, which it leaves as they are.
SETTINGS_SCREEN = "/SettingsScreen#SettingsScreen"
QUALITY_OPTIONS = [("Auto", -1), ("Low", 0), ("Medium", 1), ("High", 2)]
WINDOW_OPTIONS = ["Windowed", "Full screen", "Borderless"]
VSYNC_OPTIONS = [("On", 1), ("Off", 0)]
# The actions in the order of the settings file's keys (InputAction), with the player's words.
KEY_ACTIONS = ["Throttle", "Brake", "Steer left", "Steer right", "Handbrake", "Left indicator",
               "Right indicator", "Hazard lights", "Horn", "Music on/off", "Pause",
               "Full screen", "Screenshot", "Camera view", "Back on the road"]


def settings_screen_behaviour():
    screen = "/Canvas/SettingsScreen"
    keys = "/Canvas/KeysScreen"
    return obj("SettingsScreen", [{
        "type": "SettingsScreen",
        "Screen": screen,
        "KeysScreen": keys,
        "KeyPrompt": "/Canvas/KeyPrompt",
        "ResetConfirm": "/Canvas/ResetConfirm",
        "ResetDone": "/Canvas/ResetDone",
        "QualityButtons": [screen + "/Quality" + n for n, _ in QUALITY_OPTIONS],
        "WindowButtons": [screen + "/Window%d" % i for i in range(len(WINDOW_OPTIONS))],
        "VsyncButtons": [screen + "/Vsync" + n for n, _ in VSYNC_OPTIONS],
        "ScaleText": screen + "/ScaleValue",
        "VolumeText": screen + "/VolumeValue",
        "KeyTexts": [keys + "/Keys%d" % i for i in range(len(KEY_ACTIONS))],
        "KeyPromptText": "/Canvas/KeyPrompt/Message",
        "KeysStatus": keys + "/Status",
        "Coins": "/Canvas/TopBar/Coins",
    }])


def settings_screen_panels():
    s = SETTINGS_SCREEN
    screen = [
        text("Title", "More settings"),
        text("QualityLabel", "Quality"),
    ]
    screen += [button("Quality" + n, [call(s, "Quality", v)], n) for n, v in QUALITY_OPTIONS]
    screen.append(text("WindowLabel", "Window"))
    screen += [button("Window%d" % i, [call(s, "WindowMode", i)], n)
               for i, n in enumerate(WINDOW_OPTIONS)]
    screen.append(text("VsyncLabel", "Vsync"))
    screen += [button("Vsync" + n, [call(s, "Vsync", v)], n) for n, v in VSYNC_OPTIONS]
    screen += [
        text("ScaleLabel", "3D resolution"),
        button("ScaleDown", [call(s, "ScaleDown")], "\u2212"),
        text("ScaleValue", "100%"),
        button("ScaleUp", [call(s, "ScaleUp")], "+"),
        text("VolumeLabel", "Volume"),
        button("VolumeDown", [call(s, "VolumeDown")], "\u2212"),
        text("VolumeValue", "100%"),
        button("VolumeUp", [call(s, "VolumeUp")], "+"),
        text("Note", "Every change is saved at once and takes effect at once. Quality and 3D "
                     "resolution show in the garage and on the road."),
        button("Keys", [call(s, "OpenKeys")], "Key bindings"),
        button("Reset", [call(s, "ResetProgress")], "Reset progress"),
        button("Back", [call(s, "Close")], "Back"),
    ]
    keys = [text("Title", "Key bindings"), text("Status", " ")]
    for i, name in enumerate(KEY_ACTIONS):
        keys += [text("Action%d" % i, name), text("Keys%d" % i, " "),
                 button("Change%d" % i, [call(s, "Rebind", i)], "Change")]
    keys += [button("Defaults", [call(s, "DefaultKeys")], "Default keys"),
             button("Back", [call(s, "CloseKeys")], "Back")]
    return [
        obj("SettingsScreen", active=False, children=screen),
        obj("KeysScreen", active=False, children=keys),
        obj("KeyPrompt", active=False, children=[
            text("Message", "Press the new key"),
            text("Hint", "Escape cancels."),
            button("Cancel", [call(s, "CancelRebind")], "Cancel"),
        ]),
        obj("ResetConfirm", active=False, children=[
            text("Question", "Reset your progress?"),
            text("Detail", "Cash, trucks, unlocked levels and the off-road stage start again. "
                           "Sound, controls and these settings stay."),
            button("Yes", [call(s, "ConfirmReset")], "Reset"),
            button("No", [call(s, "CancelReset")], "Cancel"),
        ]),
        obj("ResetDone", active=False, children=[
            text("Message", "Progress reset"),
            button("Ok", [call(s, "CloseResetDone")], "OK"),
        ]),
    ]


def mode_selection():
    m = "/Modes#ModeSelection"
    objects = [
        camera("MainCamera"),
        obj("Modes", [{"type": "ModeSelection", "loading0": "/Canvas/Loading"}]),
        obj("Canvas", children=[
            button("Offroad", [call(m, "SelectMode0")], "Off-road"),
            # The choices that wait without showing the loading text themselves show it too.
            button("City", [call(m, "SelectMode01"), switch("/Canvas/Loading", True)], "City"),
            button("SchoolDrive", [call(m, "SelectMode03")], "Driving school: continue"),
            button("SchoolLessons", [call(m, "SelectMode04"), switch("/Canvas/Loading", True)],
                   "Driving school: lessons"),
            button("Parking", [call(m, "Levelselection_Parking"),
                               switch("/Canvas/Loading", True)], "Parking"),
            button("Back", [call(m, "Back")], "Back"),
            button("Privacy", [call(m, "Open_Link", PRIVACY_URL)], "Privacy policy"),
            text("Loading", "Loading...", active=False),
        ]),
    ]
    write("Modes_Selection.json", "Modes_Selection",
          "Mode selection, build index 4: stores \"Modes\" and opens the mission scene or a level "
          "selection screen. Generated by tools/scenes/gen_scenes_frontend.py.", objects)


def level_selection(file_name, scene, cls, levels, word, comment):
    target = "/Levels#" + cls
    panel = "/Canvas/LevelPanel"
    buttons = [button(word + "1", [call(target, "LevelSelect", 0)], word + " 1")]
    for n in range(levels - 1):
        shown = n + 2  # the player sees level index n + 1 as n + 2
        buttons.append(button(word + str(shown), [call(target, "LevelSelect", n + 1)],
                              word + " " + str(shown), selectable=False,
                              children=[text("Lock", "Locked")]))
    unlock = [panel + "/" + word + str(n + 2) for n in range(levels - 1)]
    objects = [
        camera("MainCamera"),
        obj("Levels", [{
            "type": cls,
            "Lockbtn": [p + "/Lock" for p in unlock],
            "UnLockbtn": unlock,
            "LevelPanel": panel,
            "LoadingPanel": "/Canvas/LoadingPanel",
        }]),
        obj("Canvas", children=[
            obj("LevelPanel", children=buttons + [button("Back", [call(target, "Back")], "Back")]),
            obj("LoadingPanel", active=False, children=[text("Message", "Loading...")]),
        ]),
    ]
    write(file_name, scene, comment + " Generated by tools/scenes/gen_scenes_frontend.py.",
          objects)


def garage():
    g = "/Garage#Garage"
    # Each display truck stands on the deck (0.3 m) with its origin 0.5 m above its wheels.
    trucks = [obj("Truck" + str(i), [{"type": "MeshRenderer", "mesh": "truck_%d" % i}],
                  active=(i == 0), position=[0, 0.8, 0]) for i in range(len(VEHICLE_PRICES))]
    objects = [
        # Looking down a little at the turntable, so the truck shows between the title and its
        # name plate.
        obj("GarageCamera", [{"type": "Camera"}, {"type": "AudioListener"}],
            position=[0, 3.4, -12.5], rotation=[7, 0, 0]),
        obj("Showroom", [{"type": "MeshRenderer", "mesh": "garage_showroom"}]),
        obj("Garage", [
            {
                "type": "Garage",
                "Panel": ["/Canvas/NoCash", "/Canvas/Bought"],
                "Vehicle": ["/Turntable/Truck" + str(i) for i in range(len(VEHICLE_PRICES))],
                "VehiclePrice": VEHICLE_PRICES,
                "buyButton": "/Canvas/Buy",
                "selectButton": "/Canvas/Select",
                "btnNext": "/Canvas/Next",
                "btnPrevoius": "/Canvas/Previous",
                "garage_Cam": "/GarageCamera",
                "totalCoins": "/Canvas/Coins",
                "price": "/Canvas/Price",
                "SoundClip": "/Garage",
            },
            {"type": "AudioSource", "clip": "click"},
        ]),
        # The display trucks stand on a turntable that the player turns by dragging.
        obj("Turntable", [{"type": "TouchCameraRotation"},
                          {"type": "MeshRenderer", "mesh": "turntable"}], trucks,
            rotation=[0, 215, 0]),
        obj("Canvas", children=[
            text("Coins", "0"),
            text("Price", " "),
            button("Previous", [call(g, "Prevoius")], "<"),
            button("Next", [call(g, "Next")], ">"),
            button("Buy", [call(g, "Buy")], "Buy", active=False),
            button("Select", [call(g, "SelectVehicle")], "Select"),
            button("Back", [call(g, "BackButtone")], "Back"),
            obj("NoCash", active=False, children=[
                text("Message", "Not enough cash"),
                button("Ok", [call(g, "Ok")], "OK"),
            ]),
            obj("Bought", active=False, children=[
                text("Message", "Truck bought"),
                button("Ok", [call(g, "Ok")], "OK"),
            ]),
        ]),
    ]
    write("Garage.json", "Garage",
          "Garage, build index 3: five trucks, vehicle indexes 0..4 (the truck arrays of "
          "scene_night and scenenightParking use the same order). Generated by "
          "tools/scenes/gen_scenes_frontend.py.", objects)


def main():
    main_menu()
    mode_selection()
    level_selection("Level_Selection.json", "Level_Selection", "LevelSelection", CITY_LEVELS,
                    "Level", "City level selection: ten levels.")
    level_selection("Level_Selection_School.json", "Level_Selection School", "LevelSelectionM3",
                    SCHOOL_LESSONS, "Lesson", "School lesson selection: five lessons.")
    level_selection("Level_Selection_Parking.json", "Level_Selection_Parking",
                    "LevelSelection_Parking", PARKING_LEVELS, "Level",
                    "Parking level selection: five levels.")
    garage()


if __name__ == "__main__":
    main()
