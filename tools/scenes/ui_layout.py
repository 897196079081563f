#!/usr/bin/env python3
"""The on-screen layout of every scene: where each panel, button, text and sprite sits, its size,
font size and colours (RectLayout components, docs/scene-format.md), the labels of buttons that
had none, the titles and notes a first-time player needs, the HUD widgets and the captions of the
voice prompts.

Sizes and offsets are pixels of a 1920x1080 reference screen scaled by the window height; every
screen keeps what matters within the middle 1440 pixels, so it fits from 4:3 to 21:9.

A window taller than wide (a phone held upright) lays out on a reference screen of at least
1080x1920 instead: each screen is laid out again for it (PortraitLayout components, the
`*_upright` functions below), everything within 1080 pixels across and 1920 down, the driving
controls low within reach of the thumbs.

The scene generators call apply(file_name, objects) on the objects they build. The two boot
screens are written by hand; running this file lays them out in place:
python3 tools/scenes/ui_layout.py
"""
import json
import os

SCENES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                          "scenes")

# --- looks ------------------------------------------------------------------------------------
PANEL = [0.05, 0.07, 0.11, 0.9]   # cards and bars
BLACK = [0, 0, 0, 1]
BLUE = [0.16, 0.36, 0.68, 1]      # ordinary buttons
GREEN = [0.14, 0.55, 0.27, 1]     # the button that goes on
GREY = [0.3, 0.32, 0.37, 1]       # back, cancel
RED = [0.72, 0.16, 0.14, 0.95]    # warnings
GOLD = [1, 0.83, 0.3, 1]          # coins
WHITE = [1, 1, 1, 1]
PALE = [0.8, 0.86, 0.95, 1]
FAULT = [1, 0.62, 0.5, 1]         # what went wrong

# From the loading screen on, the top banner ad (50 dp, 75 pixels) runs across the window's top:
# every screen after it keeps its own elements below this line.
TOP = 80

TITLE = 96
HEADING = 56
BUTTON = 44
BODY = 40
SMALL = 34


def rect(anchor=(0.5, 0.5), offset=(0, 0), size=(0, 0), **style):
    """A RectLayout: `anchor` in fractions, `offset` and `size` in reference pixels (0: the
    parent's extent); style keys are the component's other fields."""
    c = {"type": "RectLayout", "anchor": list(anchor), "offset": list(offset), "size": list(size)}
    c.update(style)
    return c


def btn(anchor, offset, size, color=BLUE, font=BUTTON, **style):
    return rect(anchor, offset, size, color=color, fontSize=font, **style)


def label(anchor, offset, size, font=BODY, color=WHITE, **style):
    return rect(anchor, offset, size, fontSize=font, textColor=color, **style)


def spinner(offset=(0, 110), size=90):
    """A turning ring of dots (the "spinner" widget): a wait that shows it is under way."""
    return rect((0.5, 0.5), offset, (size, size), widget="spinner")


def modal(size=(0, 0), color=PANEL):
    """A panel that takes all input while it shows; the window dims behind it. Size 0: the
    whole window."""
    return rect((0.5, 0.5), (0, 0), size, color=color, modal=True)


DIALOG = (900, 420)   # a question or a message with its button
END_PANEL = (1300, 640)  # the end, pause and wait panels of the driving scenes


class Entry:
    """What one object gets: its layout, and optionally a Text (added when it has none), a
    Caption, or the object itself when `new` (appended to its parent's children)."""

    def __init__(self, layout, text=None, caption=None, seconds=None, new=False):
        self.layout = layout
        self.text = text
        self.caption = caption
        self.seconds = seconds
        self.new = new
        self.before = None


def new(layout, text, before=None):
    """A new object; appended to its parent's children, or put just before the sibling named
    `before` (to be drawn beneath it)."""
    e = Entry(layout, text=text, new=True)
    e.before = before
    return e


# --- the screens ------------------------------------------------------------------------------

def boot_screen():
    return {
        "/Canvas": Entry(rect(color=[0.02, 0.03, 0.06, 1])),
        "/Canvas/Title": new(label((0.5, 0.5), (0, -90), (1200, 160), font=130, color=GOLD),
                             "Night Haul"),
        "/Canvas/Subtitle": new(label((0.5, 0.5), (0, 40), (1200, 70), font=BODY, color=PALE),
                                "Night-time truck driving"),
        "/Canvas/LoadingText": Entry(label((0.5, 1), (0, -90), (800, 80), font=HEADING)),
        "/Canvas/Spinner": new(rect((0.5, 1), (0, -180), (90, 90), widget="spinner"), None),
    }


def loading_screen():
    return {
        "/Canvas": Entry(rect(color=[0.02, 0.03, 0.06, 1])),
        "/Canvas/Title": new(label((0.5, 0.5), (0, -90), (1200, 160), font=130, color=GOLD),
                             "Night Haul"),
        "/Canvas/Tip": new(label((0.5, 0.5), (0, 60), (1300, 110), font=SMALL, color=PALE),
                           "Tip: switch on the indicator before every turn, stop at stop lines "
                           "and keep under the speed limit."),
        "/Canvas/LoadingText": Entry(label((0.5, 1), (0, -90), (800, 80), font=HEADING)),
        "/Canvas/Spinner": new(rect((0.5, 1), (0, -180), (90, 90), widget="spinner"), None),
    }


def main_menu():
    lay = {
        "/Canvas/TopBar": Entry(rect((0.5, 0), (0, TOP), (0, 120), color=PANEL)),
        "/Canvas/TopBar/Coins": Entry(label((0, 0.5), (40, 0), (420, 90), font=48, color=GOLD,
                                            align="left", icon="coin", suffix=" coins")),
        "/Canvas/TopBar/RateUs": Entry(btn((1, 0.5), (-660, 0), (220, 84), font=SMALL)),
        "/Canvas/TopBar/MoreGames": Entry(btn((1, 0.5), (-360, 0), (280, 84), font=SMALL)),
        "/Canvas/TopBar/Privacy": Entry(btn((1, 0.5), (-40, 0), (300, 84), font=SMALL,
                                            color=GREY)),
        "/Canvas/MainPanel": Entry(rect((0.5, 0.5), (0, 90), (1100, 700))),
        "/Canvas/MainPanel/Title": new(label((0.5, 0), (0, 0), (1000, 140), font=TITLE,
                                             color=GOLD), "Night Haul"),
        "/Canvas/MainPanel/Play": Entry(btn((0.5, 0), (0, 170), (520, 130), color=GREEN,
                                            font=64)),
        "/Canvas/MainPanel/QuickStart": new(label((0.5, 0), (0, 320), (1000, 60), font=SMALL,
                                                  color=PALE),
                                            "Or drive straight away with the truck you have:"),
        "/Canvas/MainPanel/OffroadMode": Entry(btn((0.5, 0), (-360, 400), (330, 100))),
        "/Canvas/MainPanel/CityMode": Entry(btn((0.5, 0), (0, 400), (330, 100))),
        "/Canvas/MainPanel/ParkingMode": Entry(btn((0.5, 0), (360, 400), (330, 100))),
        "/Canvas/MainPanel/Settings": Entry(btn((0.5, 0), (-180, 560), (330, 100), color=GREY)),
        # Escape on the main menu asks whether to leave.
        "/Canvas/MainPanel/Exit": Entry(btn((0.5, 0), (180, 560), (330, 100), color=GREY,
                                            back=True)),
        "/Canvas/SettingsPanel": Entry(rect((0.5, 0.5), (0, 90), (1100, 700))),
        "/Canvas/SettingsPanel/Title": new(label((0.5, 0), (0, 0), (1000, 140), font=TITLE),
                                           "Settings"),
        "/Canvas/SettingsPanel/SoundLabel": new(
            label((0.5, 0), (0, 160), (1000, 60), font=SMALL, color=PALE),
            "Sound"),
        "/Canvas/SettingsPanel/MusicOn": Entry(btn((0.5, 0), (-200, 230), (380, 100))),
        "/Canvas/SettingsPanel/MusicOff": Entry(btn((0.5, 0), (200, 230), (380, 100))),
        "/Canvas/SettingsPanel/ControlLabel": new(
            label((0.5, 0), (0, 370), (1000, 60), font=SMALL, color=PALE),
            "Driving controls on a touch screen"),
        "/Canvas/SettingsPanel/Steering": Entry(btn((0.5, 0), (-200, 440), (380, 100))),
        "/Canvas/SettingsPanel/Touch": Entry(btn((0.5, 0), (200, 440), (380, 100))),
        "/Canvas/SettingsPanel/Back": Entry(btn((0.5, 0), (0, 590), (300, 100), color=GREY,
                                                back=True)),
        "/Canvas/ExitPanel": Entry(modal(DIALOG)),
        "/Canvas/ExitPanel/Question": Entry(label((0.5, 0.5), (0, -90), (800, 100),
                                                  font=HEADING)),
        "/Canvas/ExitPanel/Yes": Entry(btn((0.5, 0.5), (-180, 80), (300, 110), color=RED)),
        "/Canvas/ExitPanel/No": Entry(btn((0.5, 0.5), (180, 80), (300, 110), back=True)),
        "/Canvas/GarageWaitPanel": Entry(modal(DIALOG)),
        "/Canvas/GarageWaitPanel/Message": Entry(label((0.5, 0.5), (0, -60), (1000, 100),
                                                       font=HEADING)),
        "/Canvas/GarageWaitPanel/Back": Entry(btn((0.5, 0.5), (0, 90), (300, 110), color=GREY,
                                                  back=True)),
        "/Canvas/GarageWaitPanel/Spinner": new(spinner((0, -160), 70), None),
        "/Canvas/PlayLoadingPanel": Entry(modal(color=[0.02, 0.03, 0.06, 1])),
        "/Canvas/PlayLoadingPanel/Message": Entry(label((0.5, 0.5), (0, 0), (800, 100),
                                                        font=HEADING)),
        "/Canvas/PlayLoadingPanel/Spinner": new(spinner(), None),
    }
    # The two pairs of menu lamps flank the title.
    for name, x in (("Red0", -650), ("Green0", -570), ("Red1", 570), ("Green1", 650)):
        lay["/Lights/" + name] = Entry(rect((0.5, 0), (x, 330), (60, 60), icon="coin"))
    lay.update(menu_settings_choices())
    lay.update(settings_screen())
    return lay


def menu_settings_choices():
    """The menu's own settings panel: each pair marks the option in force, read from the
    preference the way the game reads it ("Music" 0 on, anything else off; "MyControl" 0 the
    wheel, anything else the buttons), and Back shares its row with the way to more settings."""
    p = "/Canvas/SettingsPanel"
    lay = {}
    for name, pref, otherwise, x in (("MusicOn", "Music", False, -200),
                                     ("MusicOff", "Music", True, 200)):
        lay[p + "/" + name] = Entry(btn((0.5, 0), (x, 230), (380, 100), chosenPref=pref,
                                        chosenValue=0, chosenOtherwise=otherwise))
    for name, otherwise, x in (("Steering", False, -200), ("Touch", True, 200)):
        lay[p + "/" + name] = Entry(btn((0.5, 0), (x, 440), (380, 100), chosenPref="MyControl",
                                        chosenValue=0, chosenOtherwise=otherwise))
    lay[p + "/Back"] = Entry(btn((0.5, 0), (-200, 590), (380, 100), color=GREY, back=True))
    lay[p + "/More"] = Entry(btn((0.5, 0), (200, 590), (380, 100)))
    return lay


# The settings screen's rows: a label at the left, then the options (or - value +).
_SET_LABEL_X, _SET_FIRST_X, _SET_STEP = -560, -265, 280
_SET_ROW = 46  # reference pixels: the row's font


def settings_screen():
    """The settings of this machine over the menu: quality, window, vsync, 3D resolution and
    volume, a row of key bindings and reset progress; then the key bindings, the key prompt and
    the reset's question and answer, each over the one before."""
    sc = "/Canvas/SettingsScreen"
    lay = {
        sc: Entry(modal(color=[0.03, 0.04, 0.08, 1])),
        sc + "/Title": Entry(label((0.5, 0), (0, TOP + 10), (1200, 110), font=80)),
    }
    rows = [("Quality", ["QualityAuto", "QualityLow", "QualityMedium", "QualityHigh"]),
            ("Window", ["Window0", "Window1", "Window2"]),
            ("Vsync", ["VsyncOn", "VsyncOff"])]
    y = 220
    for name, options in rows:
        lay[sc + "/" + name + "Label"] = Entry(label((0.5, 0), (_SET_LABEL_X, y), (300, 90),
                                                     font=_SET_ROW, align="left"))
        for i, o in enumerate(options):
            lay[sc + "/" + o] = Entry(btn((0.5, 0), (_SET_FIRST_X + i * _SET_STEP, y),
                                          (262, 90), font=36))
        y += 105
    for name in ("Scale", "Volume"):
        lay[sc + "/" + name + "Label"] = Entry(label((0.5, 0), (_SET_LABEL_X, y), (300, 90),
                                                     font=_SET_ROW, align="left"))
        # Lined up with the options' first column.
        lay[sc + "/" + name + "Down"] = Entry(btn((0.5, 0), (-331, y), (130, 90), font=60))
        lay[sc + "/" + name + "Value"] = Entry(label((0.5, 0), (-131, y), (250, 90), font=52,
                                                     color=GOLD))
        lay[sc + "/" + name + "Up"] = Entry(btn((0.5, 0), (69, y), (130, 90), font=60))
        y += 105
    lay[sc + "/Note"] = Entry(label((0.5, 0), (0, y), (1400, 90), font=SMALL, color=PALE))
    y += 100
    lay[sc + "/Keys"] = Entry(btn((0.5, 0), (-210, y), (380, 100)))
    lay[sc + "/Reset"] = Entry(btn((0.5, 0), (210, y), (380, 100), color=RED))
    lay[sc + "/Back"] = Entry(btn((0, 1), (40, -40), (260, 100), color=GREY, back=True))

    ks = "/Canvas/KeysScreen"
    lay[ks] = Entry(modal(color=[0.03, 0.04, 0.08, 1]))
    lay[ks + "/Title"] = Entry(label((0.5, 0), (0, TOP + 5), (1200, 90), font=72))
    lay[ks + "/Status"] = Entry(label((0.5, 0), (0, TOP + 95), (1440, 75), font=30,
                                      color=PALE))
    per_column = 8
    for i in range(15):
        col, row = divmod(i, per_column)
        x0 = -715 if col == 0 else 15
        y = TOP + 175 + row * 82
        lay[ks + "/Action%d" % i] = Entry(label((0.5, 0), (x0 + 135, y), (270, 76), font=34,
                                                align="left"))
        lay[ks + "/Keys%d" % i] = Entry(label((0.5, 0), (x0 + 410, y), (260, 76), font=30,
                                              color=GOLD, align="left"))
        lay[ks + "/Change%d" % i] = Entry(btn((0.5, 0), (x0 + 625, y), (150, 76), font=32))
    lay[ks + "/Defaults"] = Entry(btn((1, 1), (-40, -40), (340, 100)))
    lay[ks + "/Back"] = Entry(btn((0, 1), (40, -40), (260, 100), color=GREY, back=True))

    kp = "/Canvas/KeyPrompt"
    lay[kp] = Entry(modal(DIALOG))
    lay[kp + "/Message"] = Entry(label((0.5, 0.5), (0, -110), (840, 100), font=HEADING))
    lay[kp + "/Hint"] = Entry(label((0.5, 0.5), (0, -20), (840, 60), font=SMALL, color=PALE))
    lay[kp + "/Cancel"] = Entry(btn((0.5, 0.5), (0, 100), (300, 110), color=GREY, back=True))

    rc = "/Canvas/ResetConfirm"
    lay[rc] = Entry(modal((1100, 520)))
    lay[rc + "/Question"] = Entry(label((0.5, 0.5), (0, -170), (1000, 100), font=HEADING))
    lay[rc + "/Detail"] = Entry(label((0.5, 0.5), (0, -35), (1000, 140), font=BODY,
                                      color=PALE))
    lay[rc + "/Yes"] = Entry(btn((0.5, 0.5), (-180, 150), (300, 110), color=RED))
    lay[rc + "/No"] = Entry(btn((0.5, 0.5), (180, 150), (300, 110), back=True))
    rd = "/Canvas/ResetDone"
    lay[rd] = Entry(modal(DIALOG))
    lay[rd + "/Message"] = Entry(label((0.5, 0.5), (0, -60), (800, 100), font=HEADING))
    lay[rd + "/Ok"] = Entry(btn((0.5, 0.5), (0, 100), (260, 100), back=True))
    return lay


def mode_selection():
    return {
        "/Canvas/Title": new(label((0.5, 0), (0, TOP + 40), (1000, 130), font=TITLE),
                             "Choose a mode", before="Loading"),
        "/Canvas/Offroad": Entry(btn((0.5, 0.5), (-440, -80), (400, 140))),
        "/Canvas/City": Entry(btn((0.5, 0.5), (0, -80), (400, 140))),
        "/Canvas/Parking": Entry(btn((0.5, 0.5), (440, -80), (400, 140))),
        "/Canvas/SchoolDrive": Entry(btn((0.5, 0.5), (-300, 120), (560, 140), color=GREEN)),
        "/Canvas/SchoolLessons": Entry(btn((0.5, 0.5), (300, 120), (560, 140), color=GREEN)),
        "/Canvas/Back": Entry(btn((0, 1), (40, -40), (260, 100), color=GREY, back=True)),
        "/Canvas/Privacy": Entry(btn((1, 1), (-40, -40), (300, 90), color=GREY, font=SMALL)),
        # The loading text covers the screen: the choice is made and the next scene is coming.
        "/Canvas/Loading": Entry(rect(color=[0.02, 0.03, 0.06, 1], modal=True,
                                      fontSize=HEADING)),
        "/Canvas/Loading/Spinner": new(spinner(), None),
    }


def level_selection(word, levels, title):
    lay = {
        "/Canvas/LevelPanel": Entry(rect()),
        # Beside the level panel, not in it: its children are the level buttons and back.
        "/Canvas/Title": new(label((0.5, 0), (0, TOP + 30), (1200, 130), font=TITLE), title,
                             before="LevelPanel"),
        "/Canvas/Hint": new(label((0.5, 0), (0, TOP + 160), (1200, 60), font=SMALL, color=PALE),
                            "Finish a %s to unlock the next one." % word.lower(),
                            before="LevelPanel"),
        "/Canvas/LevelPanel/Back": Entry(btn((0, 1), (40, -40), (260, 100), color=GREY,
                                             back=True)),
        "/Canvas/LoadingPanel": Entry(modal(color=[0.02, 0.03, 0.06, 1])),
        "/Canvas/LoadingPanel/Message": Entry(label((0.5, 0.5), (0, 0), (800, 100),
                                                    font=HEADING)),
        "/Canvas/LoadingPanel/Spinner": new(spinner(), None),
    }
    columns = 5
    for n in range(levels):
        row, col = divmod(n, columns)
        rows = (levels + columns - 1) // columns
        x = (col - (columns - 1) / 2) * 260
        y = (row - (rows - 1) / 2) * 200 + 30
        path = "/Canvas/LevelPanel/%s%d" % (word, n + 1)
        lay[path] = Entry(btn((0.5, 0.5), (x, y), (230, 170)))
        if n > 0:
            lay[path + "/Lock"] = Entry(label((0.5, 1), (0, -8), (210, 50), font=30,
                                              color=GOLD, icon="lock"))
    return lay


TRUCKS = [
    # name, figures: the garage shows them with the truck
    ("Night Runner", "180 kW  ·  top speed 90 km/h  ·  10 t load"),
    ("Harbour Hauler", "240 kW  ·  top speed 95 km/h  ·  16 t load"),
    ("Ridge Climber", "300 kW  ·  top speed 100 km/h  ·  20 t load"),
    ("Iron Express", "360 kW  ·  top speed 110 km/h  ·  24 t load"),
    ("Midnight King", "440 kW  ·  top speed 120 km/h  ·  30 t load"),
]


def garage():
    lay = {
        "/Canvas/Title": new(label((0.5, 0), (0, TOP + 10), (460, 110), font=80), "Garage",
                             before="Coins"),
        "/Canvas/Coins": Entry(label((0, 0), (40, TOP + 20), (400, 90), font=44, color=GOLD,
                                     align="left", icon="coin", suffix=" coins")),
        "/Canvas/Previous": Entry(btn((0, 0.5), (60, -60), (140, 180), font=90)),
        "/Canvas/Next": Entry(btn((1, 0.5), (-60, -60), (140, 180), font=90)),
        "/Canvas/Price": Entry(label((0.5, 1), (0, -175), (600, 70), font=48, color=GOLD,
                                     icon="coin", prefix="Price: ", suffix=" coins")),
        # Only one of the two shows: buy for a truck not owned yet, select for an owned one.
        "/Canvas/Buy": Entry(btn((0.5, 1), (0, -45), (380, 115), color=GREEN, font=52,
                                   main=True)),
        "/Canvas/Select": Entry(btn((0.5, 1), (0, -45), (380, 115), color=GREEN, font=52,
                                      main=True)),
        "/Canvas/Back": Entry(btn((0, 1), (40, -40), (260, 100), color=GREY, back=True)),
        "/Canvas/NoCash": Entry(modal(DIALOG)),
        "/Canvas/NoCash/Message": Entry(label((0.5, 0.5), (0, -80), (800, 100), font=HEADING)),
        "/Canvas/NoCash/Hint": new(label((0.5, 0.5), (0, 0), (800, 60), font=SMALL,
                                         color=PALE), "Every finished level pays 500 coins."),
        "/Canvas/NoCash/Ok": Entry(btn((0.5, 0.5), (0, 110), (260, 100), back=True)),
        "/Canvas/Bought": Entry(modal(DIALOG)),
        "/Canvas/Bought/Message": Entry(label((0.5, 0.5), (0, -60), (800, 100), font=HEADING)),
        "/Canvas/Bought/Ok": Entry(btn((0.5, 0.5), (0, 100), (260, 100), back=True)),
    }
    # Each truck carries its own name plate, so it shows exactly while that truck does.
    for i, (name, figures) in enumerate(TRUCKS):
        lay["/Turntable/Truck%d/Plate" % i] = new(
            # On a see-through card: the turntable's lit rim turns behind it.
            rect((0.5, 1), (0, -265), (1100, 150), fontSize=BODY, textColor=WHITE,
                 color=[0.05, 0.07, 0.11, 0.75]), name + "\n" + figures)
    return lay


def _driving_panel(title, buttons, extra=None):
    """A modal end, pause or wait panel of a driving scene: title, optional lines, buttons."""
    lay = {"": Entry(modal(END_PANEL)), "/Title": new(label((0.5, 0.5), (0, -200), (1200, 130),
                                                    font=TITLE), title)}
    xs = {1: [0], 2: [-180, 180], 3: [-340, 0, 340]}[len(buttons)]
    for (name, text, extra_style), x in zip(buttons, xs):
        style = {"color": BLUE}
        style.update(extra_style)
        lay["/" + name] = Entry(btn((0.5, 0.5), (x, 130), (300, 110), **style), text=text)
    for path, entry in (extra or {}).items():
        lay[path] = entry
    return lay


def _under(prefix, entries):
    return {prefix + p: e for p, e in entries.items()}


LESSONS = [
    "Lesson 1: turning. Switch on the left indicator (Q) before a left turn and the right one (E)"
    " before a right turn.",
    "Lesson 2: the hints on the screen tell you which indicator a turn needs. Stop at the stop "
    "line before the barrier.",
    "Lesson 3: stay behind the red line until you are told to go.",
    "Lesson 4: wait at the traffic signal until it turns green, then turn right with the right "
    "indicator on.",
    "Lesson 5: keep under the speed limit, stay in your lane and stop at the line.",
]

VOICES = {
    # object of the voice prompt: (its words as tools/gen_audio.sh speaks them, seconds shown:
    # the clip's length and a little time to read)
    "/Audio/VoiceGoodJob": ("Good job!", 2),
    "/Audio/VoiceTurnLeft": ("Turn left.", 2),
    "/Audio/VoiceTurnRight": ("Turn right.", 2),
    "/Audio/VoiceGo": ("Go!", 1.5),
    "/Audio/VoiceStop": ("Stop!", 1.5),
    "/Audio/VoiceIndicateLeft": ("Switch on your left indicator.", 3),
    "/Audio/VoiceIndicateRight": ("Switch on your right indicator.", 3),
    "/Audio/VoiceSlowDown": ("Slow down! Keep under the speed limit.", 4),
    "/Audio/VoiceStopAtLine": ("Stop at the line.", 2.5),
}


# The touch driving controls (platform/kits/TouchControls) hold the bottom corners while driving:
# the wheel or the steering buttons within 520 pixels of the left edge and 520 of the bottom, the
# pedals and handbrake within 470 of the right edge and 440 of the bottom. Their buttons for the
# indicators, the hazard lights, the camera view and recovering the rig lie within 320 pixels of
# the sides: 400 to 545 from the top at the left, 205 to 450 at the right. The driving screens
# keep their own controls and notices out of all of them (the notices within the middle 800).
# Upright they all lie low, within 770 pixels of the bottom: the wheel and pedals as above, the
# action buttons over them (see _driving_upright).

def driving_hud(parent):
    """Speedometer and indicator lamps at the bottom centre, shown with the driving controls."""
    return {
        parent + "/Speedometer": new(rect((0.5, 1), (0, -40), (300, 110), color=PANEL,
                                          fontSize=64, widget="speedometer", hud=True), None),
        parent + "/LeftLamp": new(rect((0.5, 1), (-70, -170), (100, 100),
                                       widget="indicator-left", hud=True), None),
        parent + "/RightLamp": new(rect((0.5, 1), (70, -170), (100, 100),
                                        widget="indicator-right", hud=True), None),
    }


def driving_buttons(parent, pause, music_on, music_off, horn):
    """The buttons over a drive, alike in every driving scene: pause and music at the top right,
    the horn above the pedals at the right edge; every one but pause is HUD (hidden in a
    cutscene)."""
    return {
        parent + "/" + pause: Entry(btn((1, 0), (-30, TOP + 10), (220, 100), color=GREY,
                                        icon="pause", back=True, pause=True), text="Pause"),
        parent + "/" + music_on: Entry(btn((1, 0), (-270, TOP + 10), (260, 100), font=BODY,
                                           hud=True), text="Music: on"),
        parent + "/" + music_off: Entry(btn((1, 0), (-270, TOP + 10), (260, 100), font=BODY,
                                            color=GREY, hud=True), text="Music: off"),
        parent + "/" + horn: Entry(btn((1, 1), (-60, -470), (170, 150),
                                       color=[0.55, 0.4, 0.1, 1], font=BUTTON, hud=True),
                                   text="Horn"),
    }


# The mission's level number, shared by the city levels and the school's lessons: the "Modes"
# preference (0 off-road, 1 city, 2 school) picks the word.
LEVEL_OR_LESSON = {"prefix": "Level ", "prefixPref": "Modes", "prefixes": ["", "", "Lesson "]}


def scene_night():
    ui = "/Canvas/DrivingControls"
    lay = {
        ui: Entry(rect()),
        ui + "/LevelNumber": Entry(label((0, 0), (30, TOP + 10), (300, 100), font=52, align="left",
                                         color=GOLD, hud=True, **LEVEL_OR_LESSON)),
        # Before the driving controls come, where the speedometer will be: its press hides it.
        "/Canvas/EngineStartButton": Entry(btn((0.5, 1), (0, -60), (420, 130), color=GREEN,
                                               font=48, main=True), text="Start engine"),
        "/Canvas/RouteArrowHud": Entry(rect((0.5, 0), (0, TOP + 5), (110, 110), widget="route",
                                            hud=True)),
        # The notices stack under the route arrow, within the middle 800 pixels and above the
        # wheel's reach (560 from the top, so they are packed tight under the banner's strip); the reward and penalty signs stand at the left under
        # the level number.
        "/Canvas/SpeedLimitWarning": Entry(label((0.5, 0), (0, TOP + 120), (800, 60), font=40,
                                                 color=WHITE, icon="warning"),
                                           text="Slow down: limit 39 km/h"),
        "/Canvas/LeftIndicatorHint": Entry(label((0.5, 0), (0, TOP + 185), (800, 60), font=38,
                                                 icon="arrow-left"),
                                           text="Switch on the left indicator (Q)"),
        "/Canvas/RightIndicatorHint": Entry(label((0.5, 0), (0, TOP + 185), (800, 60), font=38,
                                                  icon="arrow-right"),
                                            text="Switch on the right indicator (E)"),
        "/Canvas/WrongLaneWarning": Entry(label((0.5, 0), (0, TOP + 250), (800, 60), font=38,
                                                icon="warning"),
                                          text="Wrong lane! Keep to your side."),
        "/Canvas/RewardSign": Entry(label((0, 0), (30, TOP + 120), (280, 90), font=44,
                                          color=[0.5, 1, 0.55, 1]), text="+ Bonus"),
        "/Canvas/PenaltySign": Entry(label((0, 0), (30, TOP + 220), (280, 90), font=44,
                                           color=[1, 0.5, 0.45, 1]), text="− Penalty"),
        "/Canvas/DeliveryCompleteImage": Entry(label((0.5, 0), (0, TOP + 315), (800, 65), font=52,
                                                     color=GOLD), text="Delivery complete!"),
        "/Canvas/OffroadNextStageNotice": Entry(label((0.5, 0), (0, TOP + 385), (800, 60),
                                                      font=38),
                                                text="Stage done: on to the next one"),
        "/Level1/IntroOverlay/SkipButton": Entry(btn((1, 1), (-40, -40), (240, 100),
                                                     color=GREY, back=True)),
    }
    for p in ("/Canvas/SpeedLimitWarning", "/Canvas/WrongLaneWarning"):
        lay[p].layout["color"] = RED
    for p in ("/Canvas/LeftIndicatorHint", "/Canvas/RightIndicatorHint",
              "/Canvas/RewardSign", "/Canvas/PenaltySign", "/Canvas/OffroadNextStageNotice"):
        lay[p].layout["color"] = PANEL
    lay.update(driving_hud(ui))
    lay.update(driving_buttons(ui, "PauseButton", "MusicOnButton", "MusicOffButton", "HornButton"))
    for m, words in enumerate(LESSONS):
        # Low on the screen, clear of the notices; they close before the engine start shows.
        lay["/Canvas/Instructions/Lesson%dInstructions" % (m + 1)] = Entry(
            rect((0.5, 1), (0, -260), (1100, 260), color=PANEL, fontSize=44), text=words)
    p = "/Canvas/Panels"
    home = ("HomeButton", "Home", {"color": GREY})
    replay = ("ReplayButton", "Replay", {})
    lay[p + "/TransitionOverlay"] = Entry(modal(color=BLACK))
    # The cut to the next view takes a second or more: it turns small in the corner.
    lay[p + "/TransitionOverlay/Spinner"] = new(rect((1, 1), (-60, -60), (70, 70),
                                                     widget="spinner"), None)
    lay.update(_under(p + "/LevelComplete", _driving_panel(
        "Level complete!", [("NextButton", "Next level", {"color": GREEN}), replay, home],
        {"/Reward": new(label((0.5, 0.5), (0, -70), (800, 80), font=HEADING, color=GOLD,
                              icon="coin"), "+500 coins")})))
    lay.update(_under(p + "/Pause", _driving_panel(
        "Paused", [("ResumeButton", "Resume", {"color": GREEN, "back": True}), replay, home])))
    # As big as the pause panel it covers, so none of its buttons sticks out dimmed beside it.
    lay.update(_under(p + "/WaitOverlay", {"": Entry(modal(END_PANEL)), "/Title": new(
        label((0.5, 0.5), (0, -40), (1000, 120), font=HEADING), "Please wait..."),
        "/Spinner": new(spinner((0, 90)), None)}))
    lay.update(_under(p + "/Loading", {
        "": Entry(modal(color=[0.02, 0.03, 0.06, 1])),
        "/Title": new(label((0.5, 0.5), (0, -60), (1000, 120), font=HEADING), "Loading..."),
        "/LevelNumber": Entry(label((0.5, 0.5), (0, 60), (600, 90), font=HEADING, color=GOLD,
                                    **LEVEL_OR_LESSON)),
        "/Spinner": new(spinner((0, 190)), None),
    }))
    lay.update(_under(p + "/LevelFailed", _driving_panel(
        "Level failed", [replay, home],
        {"/Hint": new(label((0.5, 0.5), (0, -70), (1100, 80), font=BODY, color=PALE),
                      "Mind the rules of the road and try again."),
         # What ended it, from the fail volume or speed zone that did (blank: nothing said).
         "/Reason": new(label((0.5, 0.5), (0, 15), (1100, 70), font=BODY, color=FAULT),
                        "")})))
    lay.update(_under(p + "/LessonComplete", _driving_panel(
        "Lesson complete!", [("NextButton", "Next lesson", {"color": GREEN}), replay, home])))
    for path, (words, seconds) in VOICES.items():
        lay[path] = Entry(None, caption=words, seconds=seconds)
    return lay


def scene_parking():
    ui = "/Canvas/ParkingUI"
    lay = {
        ui: Entry(rect()),
        ui + "/RouteArrow": Entry(rect((0.5, 0), (0, TOP + 5), (110, 110), widget="route",
                                       hud=True)),
        "/Canvas/FinishPanel": Entry(rect((0.5, 0.5), (0, -150), (800, 150), color=PANEL)),
        "/Canvas/FinishPanel/Label": Entry(label((0.5, 0.5), (0, 0), (0, 0), font=80,
                                                 color=GOLD)),
        "/Canvas/FailurePicture": Entry(rect((0.5, 0.5), (0, -120), (300, 300))),
        "/Canvas/FailurePicture/Picture": Entry(rect(icon="warning")),
        "/Canvas/Wait": Entry(modal(END_PANEL)),  # over the pause panel, as big
        "/Canvas/Wait/Label": Entry(label((0.5, 0.5), (0, -40), (1000, 120), font=HEADING)),
        "/Canvas/Wait/Spinner": new(spinner((0, 90)), None),
        "/Canvas/Loading": Entry(modal(color=[0.02, 0.03, 0.06, 1])),
        "/Canvas/Loading/Label": Entry(label((0.5, 0.5), (0, 0), (1000, 120), font=HEADING)),
        "/Canvas/Loading/Spinner": new(spinner(), None),
    }
    lay.update(driving_hud(ui))
    lay.update(driving_buttons(ui, "Pause", "MusicOn", "MusicOff", "Horn"))
    for panel, title_y in (("LevelComplete", -200), ("LevelFailed", -200), ("Pause", -200)):
        lay["/Canvas/" + panel] = Entry(modal(END_PANEL))
        lay["/Canvas/%s/Title" % panel] = Entry(label((0.5, 0.5), (0, title_y), (1200, 130),
                                                      font=TITLE))
    lay["/Canvas/LevelFailed/Reason"] = Entry(label((0.5, 0.5), (0, -40), (1100, 70),
                                                    font=BODY, color=FAULT))
    lay["/Canvas/LevelComplete/Reward"] = Entry(label((0.5, 0.5), (0, -70), (800, 80),
                                                      font=HEADING, color=GOLD, icon="coin",
                                                      suffix=" coins"))
    rows = {"LevelComplete": ["Next", "Replay", "Home"], "LevelFailed": ["Replay", "Home"],
            "Pause": ["Resume", "Replay", "Home"]}
    for panel, names in rows.items():
        xs = {2: [-180, 180], 3: [-340, 0, 340]}[len(names)]
        for name, x in zip(names, xs):
            color = GREEN if name in ("Next", "Resume") else GREY if name == "Home" else BLUE
            lay["/Canvas/%s/%s" % (panel, name)] = Entry(btn(
                (0.5, 0.5), (x, 130), (300, 110), color=color, back=(name == "Resume")))
    return lay


# --- the screens held upright -------------------------------------------------------------------
# A reference screen 1080 wide and at least 1920 high; the top banner as above. Each function gives
# the PortraitLayout of the elements whose place changes; the others keep their RectLayout's.

def tall(anchor=(0.5, 0.5), offset=(0, 0), size=(0, 0), font=0):
    return {"type": "PortraitLayout", "anchor": list(anchor), "offset": list(offset),
            "size": list(size), "fontSize": font}


def boot_screen_upright():
    return {
        "/Canvas/Title": tall((0.5, 0.5), (0, -90), (1000, 160)),
        "/Canvas/Subtitle": tall((0.5, 0.5), (0, 40), (1000, 70)),
    }


def loading_screen_upright():
    return {
        "/Canvas/Title": tall((0.5, 0.5), (0, -120), (1000, 160)),
        "/Canvas/Tip": tall((0.5, 0.5), (0, 60), (960, 170)),
    }


def main_menu_upright():
    # The top bar in two rows: the coins, then the three small buttons.
    lay = {
        "/Canvas/TopBar": tall((0.5, 0), (0, TOP), (0, 230)),
        "/Canvas/TopBar/Coins": tall((0, 0), (40, 15), (600, 90)),
        "/Canvas/TopBar/RateUs": tall((0, 1), (40, -20), (260, 84)),
        "/Canvas/TopBar/MoreGames": tall((0.5, 1), (0, -20), (300, 84)),
        "/Canvas/TopBar/Privacy": tall((1, 1), (-40, -20), (300, 84)),
        # One column: Play, then the three modes, then settings and exit side by side.
        "/Canvas/MainPanel": tall((0.5, 0.5), (0, 130), (1000, 1040)),
        "/Canvas/MainPanel/Title": tall((0.5, 0), (0, 0), (700, 140)),
        "/Canvas/MainPanel/Play": tall((0.5, 0), (0, 170), (600, 150)),
        "/Canvas/MainPanel/QuickStart": tall((0.5, 0), (0, 350), (1000, 60)),
        "/Canvas/MainPanel/OffroadMode": tall((0.5, 0), (0, 440), (600, 110)),
        "/Canvas/MainPanel/CityMode": tall((0.5, 0), (0, 570), (600, 110)),
        "/Canvas/MainPanel/ParkingMode": tall((0.5, 0), (0, 700), (600, 110)),
        "/Canvas/MainPanel/Settings": tall((0.5, 0), (-170, 900), (320, 110)),
        "/Canvas/MainPanel/Exit": tall((0.5, 0), (170, 900), (320, 110)),
        "/Canvas/SettingsPanel": tall((0.5, 0.5), (0, 130), (1000, 700)),
        "/Canvas/SettingsPanel/Title": tall((0.5, 0), (0, 0), (900, 140)),
        "/Canvas/SettingsPanel/SoundLabel": tall((0.5, 0), (0, 160), (900, 60)),
        "/Canvas/SettingsPanel/ControlLabel": tall((0.5, 0), (0, 370), (900, 60)),
    }
    # The lamps flank the title, level with its middle: 70 under the top of the panel (which is
    # 130 under the window's middle, 1040 high).
    for name, x in (("Red0", -470), ("Green0", -400), ("Red1", 400), ("Green1", 470)):
        lay["/Lights/" + name] = tall((0.5, 0.5), (x, 130 - 1040 // 2 + 70), (60, 60))
    lay.update(settings_screen_upright())
    return lay


def settings_screen_upright():
    """Each row's name over its options, four options to a row; the key bindings in one
    column."""
    sc = "/Canvas/SettingsScreen"
    lay = {sc + "/Title": tall((0.5, 0), (0, TOP + 10), (1000, 110))}
    rows = [("Quality", ["QualityAuto", "QualityLow", "QualityMedium", "QualityHigh"]),
            ("Window", ["Window0", "Window1", "Window2"]),
            ("Vsync", ["VsyncOn", "VsyncOff"])]
    y = 220
    for name, options in rows:
        lay[sc + "/" + name + "Label"] = tall((0.5, 0), (0, y), (1000, 70))
        for i, o in enumerate(options):
            x = (i - (len(options) - 1) / 2) * 255
            lay[sc + "/" + o] = tall((0.5, 0), (x, y + 75), (245, 90))
        y += 195
    for name in ("Scale", "Volume"):
        lay[sc + "/" + name + "Label"] = tall((0.5, 0), (0, y), (1000, 70))
        lay[sc + "/" + name + "Down"] = tall((0.5, 0), (-200, y + 75), (130, 90))
        lay[sc + "/" + name + "Value"] = tall((0.5, 0), (0, y + 75), (250, 90))
        lay[sc + "/" + name + "Up"] = tall((0.5, 0), (200, y + 75), (130, 90))
        y += 195
    lay[sc + "/Note"] = tall((0.5, 0), (0, y), (1000, 130))
    y += 150
    lay[sc + "/Keys"] = tall((0.5, 0), (-210, y), (380, 100))
    lay[sc + "/Reset"] = tall((0.5, 0), (210, y), (380, 100))

    ks = "/Canvas/KeysScreen"
    lay[ks + "/Title"] = tall((0.5, 0), (0, TOP + 5), (1000, 90))
    lay[ks + "/Status"] = tall((0.5, 0), (0, TOP + 95), (1000, 100))
    for i in range(15):
        y = TOP + 205 + i * 88
        lay[ks + "/Action%d" % i] = tall((0.5, 0), (-240, y), (300, 80))
        lay[ks + "/Keys%d" % i] = tall((0.5, 0), (80, y), (300, 80))
        lay[ks + "/Change%d" % i] = tall((0.5, 0), (330, y), (170, 80))

    rc = "/Canvas/ResetConfirm"
    lay[rc] = tall((0.5, 0.5), (0, 0), (1000, 600))
    lay[rc + "/Question"] = tall((0.5, 0.5), (0, -190), (900, 100))
    lay[rc + "/Detail"] = tall((0.5, 0.5), (0, -35), (900, 190))
    lay[rc + "/Yes"] = tall((0.5, 0.5), (-180, 170), (300, 110))
    lay[rc + "/No"] = tall((0.5, 0.5), (180, 170), (300, 110))
    lay["/Canvas/GarageWaitPanel/Message"] = tall((0.5, 0.5), (0, -60), (860, 100))
    return lay


def mode_selection_upright():
    return {
        "/Canvas/Offroad": tall((0.5, 0.5), (0, -420), (640, 140)),
        "/Canvas/City": tall((0.5, 0.5), (0, -250), (640, 140)),
        "/Canvas/Parking": tall((0.5, 0.5), (0, -80), (640, 140)),
        "/Canvas/SchoolDrive": tall((0.5, 0.5), (0, 120), (640, 140)),
        "/Canvas/SchoolLessons": tall((0.5, 0.5), (0, 290), (640, 140)),
    }


def level_selection_upright(word, levels):
    lay = {
        "/Canvas/Title": tall((0.5, 0), (0, TOP + 30), (1000, 130), font=80),
        "/Canvas/Hint": tall((0.5, 0), (0, TOP + 160), (1000, 60)),
    }
    columns = 3
    rows = (levels + columns - 1) // columns
    for n in range(levels):
        row, col = divmod(n, columns)
        # A short last row is centred.
        in_row = min(columns, levels - row * columns)
        x = (col - (in_row - 1) / 2) * 320
        y = (row - (rows - 1) / 2) * 230 + 60
        lay["/Canvas/LevelPanel/%s%d" % (word, n + 1)] = tall((0.5, 0.5), (x, y), (280, 190))
    return lay


def garage_upright():
    lay = {
        "/Canvas/Title": tall((0.5, 0), (0, TOP + 10), (460, 110)),
        "/Canvas/Coins": tall((0, 0), (40, TOP + 130), (500, 90)),
        "/Canvas/Previous": tall((0, 0.5), (30, -60), (140, 180)),
        "/Canvas/Next": tall((1, 0.5), (-30, -60), (140, 180)),
        "/Canvas/Price": tall((0.5, 1), (0, -300), (700, 70)),
        "/Canvas/Buy": tall((0.5, 1), (0, -170), (480, 115)),
        "/Canvas/Select": tall((0.5, 1), (0, -170), (480, 115)),
    }
    for i in range(len(TRUCKS)):
        lay["/Turntable/Truck%d/Plate" % i] = tall((0.5, 1), (0, -400), (1000, 190))
    return lay


def _driving_upright(parent, pause, music_on, music_off, horn):
    """The HUD and buttons over a drive held upright: the level number, the route arrow and
    pause along the top, music under pause; the speedometer and the lamps over the middle of the
    touch controls, the horn beside their recover button."""
    return {
        parent + "/" + pause: tall((1, 0), (-30, TOP + 10), (220, 100)),
        parent + "/" + music_on: tall((1, 0), (-30, TOP + 120), (240, 90), font=38),
        parent + "/" + music_off: tall((1, 0), (-30, TOP + 120), (240, 90), font=38),
        parent + "/" + horn: tall((1, 1), (-30, -620), (140, 130)),
        parent + "/Speedometer": tall((0.5, 1), (0, -540), (300, 110)),
        parent + "/LeftLamp": tall((0.5, 1), (-60, -665), (100, 100)),
        parent + "/RightLamp": tall((0.5, 1), (60, -665), (100, 100)),
    }


def _end_panel_upright(prefix, names, lines=()):
    """An end or pause panel upright: the title, its lines, the buttons one under another."""
    lay = {prefix: tall((0.5, 0.5), (0, 0), (1000, 960)),
           prefix + "/Title": tall((0.5, 0.5), (0, -360), (900, 130))}
    for name, y, h in lines:
        lay[prefix + "/" + name] = tall((0.5, 0.5), (0, y), (900, h))
    for i, name in enumerate(names):
        y = 120 + i * 130 if len(names) == 3 else 180 + i * 130
        lay[prefix + "/" + name] = tall((0.5, 0.5), (0, y), (600, 110))
    return lay


def scene_night_upright():
    ui = "/Canvas/DrivingControls"
    notice = 1000  # reference pixels across: the notices, under the map and the signs
    lay = {
        ui + "/LevelNumber": tall((0, 0), (30, TOP + 10), (300, 100)),
        "/Canvas/EngineStartButton": tall((0.5, 1), (0, -200), (520, 150)),
        # Right, under music: the map of the route holds the left.
        "/Canvas/RewardSign": tall((1, 0), (-30, TOP + 220), (280, 90)),
        "/Canvas/PenaltySign": tall((1, 0), (-30, TOP + 320), (280, 90)),
        "/Canvas/SpeedLimitWarning": tall((0.5, 0), (0, TOP + 430), (notice, 60)),
        "/Canvas/LeftIndicatorHint": tall((0.5, 0), (0, TOP + 500), (notice, 60)),
        "/Canvas/RightIndicatorHint": tall((0.5, 0), (0, TOP + 500), (notice, 60)),
        "/Canvas/WrongLaneWarning": tall((0.5, 0), (0, TOP + 570), (notice, 60)),
        "/Canvas/DeliveryCompleteImage": tall((0.5, 0), (0, TOP + 640), (notice, 65)),
        "/Canvas/OffroadNextStageNotice": tall((0.5, 0), (0, TOP + 715), (notice, 60)),
    }
    for m in range(len(LESSONS)):
        lay["/Canvas/Instructions/Lesson%dInstructions" % (m + 1)] = tall(
            (0.5, 1), (0, -420), (1000, 360))
    lay.update(_driving_upright(ui, "PauseButton", "MusicOnButton", "MusicOffButton",
                                "HornButton"))
    p = "/Canvas/Panels"
    lay.update(_end_panel_upright(p + "/LevelComplete", ["NextButton", "ReplayButton",
                                                        "HomeButton"], [("Reward", -200, 80)]))
    lay.update(_end_panel_upright(p + "/Pause", ["ResumeButton", "ReplayButton", "HomeButton"]))
    lay[p + "/WaitOverlay"] = tall((0.5, 0.5), (0, 0), (1000, 960))
    lay[p + "/WaitOverlay/Title"] = tall((0.5, 0.5), (0, -40), (900, 120))
    lay[p + "/Loading/Title"] = tall((0.5, 0.5), (0, -60), (900, 120))
    lay.update(_end_panel_upright(p + "/LevelFailed", ["ReplayButton", "HomeButton"],
                                  [("Hint", -200, 110), ("Reason", -60, 110)]))
    lay.update(_end_panel_upright(p + "/LessonComplete", ["NextButton", "ReplayButton",
                                                         "HomeButton"]))
    return lay


def scene_parking_upright():
    ui = "/Canvas/ParkingUI"
    lay = _driving_upright(ui, "Pause", "MusicOn", "MusicOff", "Horn")
    lay["/Canvas/Wait"] = tall((0.5, 0.5), (0, 0), (1000, 960))
    lay["/Canvas/Wait/Label"] = tall((0.5, 0.5), (0, -40), (900, 120))
    lay["/Canvas/Loading/Label"] = tall((0.5, 0.5), (0, 0), (900, 120))
    lay["/Canvas/FinishPanel"] = tall((0.5, 0.5), (0, -250), (800, 150))
    lay["/Canvas/FailurePicture"] = tall((0.5, 0.5), (0, -250), (300, 300))
    lay.update(_end_panel_upright("/Canvas/LevelComplete", ["Next", "Replay", "Home"],
                                  [("Reward", -200, 80)]))
    lay.update(_end_panel_upright("/Canvas/LevelFailed", ["Replay", "Home"],
                                  [("Reason", -130, 110)]))
    lay.update(_end_panel_upright("/Canvas/Pause", ["Resume", "Replay", "Home"]))
    return lay


UPRIGHT = {
    "loadingscene1.json": boot_screen_upright,
    "loadingscene.json": loading_screen_upright,
    "MainMenu.json": main_menu_upright,
    "Modes_Selection.json": mode_selection_upright,
    "Level_Selection.json": lambda: level_selection_upright("Level", 10),
    "Level_Selection_School.json": lambda: level_selection_upright("Lesson", 5),
    "Level_Selection_Parking.json": lambda: level_selection_upright("Level", 5),
    "Garage.json": garage_upright,
    "scene_night.json": scene_night_upright,
    "scenenightParking.json": scene_parking_upright,
}


SCENES = {
    "loadingscene1.json": boot_screen,
    "loadingscene.json": loading_screen,
    "MainMenu.json": main_menu,
    "Modes_Selection.json": mode_selection,
    "Level_Selection.json": lambda: level_selection("Level", 10, "City levels"),
    "Level_Selection_School.json": lambda: level_selection("Lesson", 5, "Driving school lessons"),
    "Level_Selection_Parking.json": lambda: level_selection("Level", 5, "Parking levels"),
    "Garage.json": garage,
    "scene_night.json": scene_night,
    "scenenightParking.json": scene_parking,
}

ADDED_TYPES = ("RectLayout", "PortraitLayout", "Caption")


def _find(objects, path):
    level, found = objects, None
    for part in [p for p in path.split("/") if p]:
        found = next((o for o in level if o["name"] == part), None)
        if found is None:
            raise KeyError("ui_layout: no object at " + path)
        level = found.get("children", [])
    return found


def apply(file_name, objects):
    """Lays out the scene `file_name` (a file name under assets/scenes) built as `objects`, the
    list of root objects; running it again gives the same result."""
    upright = UPRIGHT[file_name]()
    for path, entry in SCENES[file_name]().items():
        if entry.new:
            parent_path, name = path.rsplit("/", 1)
            parent = _find(objects, parent_path)
            children = parent.setdefault("children", [])
            if not any(c["name"] == name for c in children):
                # Added at the end, so the child positions the game uses stay as they are,
                # unless it must be drawn beneath a sibling.
                at = next((i for i, c in enumerate(children) if c["name"] == entry.before),
                          len(children))
                children.insert(at, {"name": name})
        o = _find(objects, path)
        comps = [c for c in o.get("components", []) if c["type"] not in ADDED_TYPES]
        if entry.text is not None and not any(c["type"] == "Text" for c in comps):
            comps.append({"type": "Text", "text": entry.text})
        if entry.layout is not None:
            comps.append(dict(entry.layout))
        if path in upright:
            comps.append(upright.pop(path))
        if entry.caption is not None:
            comps.append({"type": "Caption", "text": entry.caption, "seconds": entry.seconds})
        o["components"] = comps
    if upright:
        raise KeyError("ui_layout: upright layouts for elements with none: " + ", ".join(upright))
    return objects


def main():
    # The boot screens have no generator: lay them out where they are.
    for file_name in ("loadingscene1.json", "loadingscene.json"):
        path = os.path.join(SCENES_DIR, file_name)
        with open(path, encoding="utf-8") as f:
            scene = json.load(f)
        apply(file_name, scene["objects"])
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f, indent=2, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
