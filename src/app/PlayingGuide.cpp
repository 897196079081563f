/*
 * Builds a Markdown guide to the game by playing it: scenes are loaded headless, buttons pressed,
 * trucks put into trigger volumes, and the frames until something happens are counted and printed.
 * Run wraps one engine with its own empty preference store, and Writer turns what Runs show into
 * headings and table rows in one string stream. Nearly every measurement starts a new Run, so that
 * an earlier press or a saved unlock cannot colour it; the runs of one Writer share only the
 * parsed scene files. Static game fields such as LevelNo outlive a Run, so preferences and LevelNo
 * are set before the scene loads. The fixed prose around the tables is typed by hand and does not
 * follow the measurements.
 */
#include "app/PlayingGuide.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/ConsoleRefs.h"
#include "app/GameSetup.h"
#include "frontend/Garage.h"
#include "frontend/LevelSelection.h"
#include "frontend/LevelSelectionM3.h"
#include "frontend/LevelSelection_Parking.h"
#include "missions/GameManager.h"
#include "parking/GameManagerParking.h"
#include "platform/components/Button.h"
#include "platform/components/Collider.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/SceneAccess.h"
#include "platform/core/SceneLoader.h"
#include "platform/kits/VehicleController.h"
#include "state/PrefKeys.h"

namespace nh {

namespace {

// Converts both ways: Run::until turns seconds into frames with it and waitText turns frames back
// into seconds. A limit of 20 s is therefore 1200 frames.
constexpr double kFrameRate = 60;      // frames per second, as the console's `advance`
// Also decides what "stays" means in the tables: no scene load within this much game time.
constexpr double kLongestWait = 20;    // seconds of game time a button's effect is waited for
// Counted anew for each wait that uses it, so a skip button's press gets the full time again.
constexpr double kLongestIntro = 120;  // seconds from a mission load to the controls
// The price of one wrong guess in findFinish, 3600 frames, which is why the likely volumes are
// tried first.
constexpr double kLongestFinish = 60;  // seconds from a finish volume to the complete panel
// Printed in the speed limit column as well as applied, so the text and the test stay in step.
constexpr float kOverSpeedKmh = 40;    // a speed above every limit of the game
// The prose in screens() says "1 s" in words, so a change here needs that text changed too.
constexpr double kSettle = 1;          // seconds a screen runs before a button is pressed

std::string code(std::string_view s) {
  return "`" + std::string(s) + "`";
}

std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// A wait of `frames` frames as the guide says it: at once, the next frame, or seconds to 0.1 s.
std::string waitText(long long frames) {
  // Zero means the effect was there before any frame ran. Longer waits are rounded to a tenth: 184
  // frames are 3.067 s, which becomes 3.1.
  if (frames == 0) return "at once";
  if (frames == 1) return "the next frame";
  const double s = std::round(static_cast<double>(frames) / kFrameRate * 10) / 10;
  return formatFloat(static_cast<float>(s)) + " s";
}

// One fresh run of the game: a headless engine on an in-memory preference store.
class Run {
 public:
  // `parsed`: the scene files this guide has parsed so far, shared by all its runs.
  Run(const std::string& assetsDir, std::shared_ptr<SceneLoader::ParsedFiles> parsed)
      : engine_(config(assetsDir, std::move(parsed))) {}

  // The engine lives inside the Run, so this reference and every object found through it end with
  // the Run.
  Engine& engine() { return engine_; }
  PreferenceStore& prefs() { return engine_.prefs(); }

  // False for a name that is not in the build list or a scene that fails to load. No frames are
  // run here, so a wait that follows counts from the load itself.
  bool load(std::string_view scene) {
    const int index = engine_.scenes().buildIndexOf(scene);
    return index >= 0 && engine_.loadSceneNow(index);
  }
  // Loads a screen and lets it settle as a player's first look would (start-up calls done).
  bool open(std::string_view scene) {
    if (!load(scene)) return false;
    engine_.advance(kSettle);
    // A scene may move on by itself during the settling second; the answer is then false, because
    // the caller would be looking at another screen.
    return engine_.scenes().activeName() == scene;
  }
  std::string scene() { return engine_.scenes().activeName(); }

  // An object by its path, found as the console's REFs find it.
  SceneObject* find(std::string_view path) { return ConsoleRefs(engine_).findObject(path); }

  // Runs frames until `done` holds (checked before the first frame and after each one), for at
  // most `seconds`; the frames run, or nullopt when it never held.
  std::optional<long long> until(double seconds, const std::function<bool()>& done) {
    // Rounded up, so a limit that falls between two frames still gets its last frame.
    const auto frames = static_cast<long long>(std::ceil(seconds * kFrameRate));
    // The bound is inclusive: `done` is asked once before any frame and once after each, so a
    // limit of 60 frames means up to 61 calls. Callers that count frames inside `done` rely on
    // exactly one call per step.
    for (long long i = 0; i <= frames; ++i) {
      if (i > 0) engine_.runFrame();
      if (done()) return i;
    }
    // Kept apart from a count of 0, which means the condition already held at the start.
    return std::nullopt;
  }

  // Clicks the button at `path` as a player would, then lets the step's loads take effect;
  // false when there is no such button or it is refused (off screen or locked).
  bool click(std::string_view path) {
    // Looked up at each click instead of being held, as a path may name nothing in the scene that
    // is active now.
    SceneObject* o = find(path);
    Button* b = o ? o->get<Button>() : nullptr;
    if (!b || !b->pointerClick()) return false;
    // Without this, a load the press asked for would still be pending when the caller compares
    // loads() right after the click.
    engine_.flush();
    return true;
  }

  // Scene loads that have taken effect so far.
  int loads() { return engine_.events().count("scene-load"); }
  // Frames until a scene load beyond the first `before` takes effect; nullopt when none does
  // within `seconds`.
  std::optional<long long> untilLoad(int before, double seconds) {
    // Compares counts, not scene names, so a scene that reloads itself is noticed too. `before`
    // has to be read ahead of the press: a load finished by the flush inside click then gives 0
    // frames, "at once".
    return until(seconds, [&] { return loads() > before; });
  }

 private:
  // Static because it runs in the constructor's initializer list, before engine_ exists.
  static EngineConfig config(const std::string& assetsDir,
                             std::shared_ptr<SceneLoader::ParsedFiles> parsed) {
    EngineConfig c = gameEngineConfig(assetsDir, true);
    c.echoErrors = false;
    // Hands the shared cache to the engine, so a scene file parsed for one run need not be parsed
    // again for the next.
    c.parsedScenes = std::move(parsed);
    return c;
  }
  Engine engine_;
};

// "at once" or "after 3 s": when a press's effect is there.
std::string afterText(long long frames) {
  // A single frame reads "after the next frame"; only zero drops the "after".
  return frames == 0 ? "at once" : "after " + waitText(frames);
}

// Null counts as not on screen, so callers can pass a panel, truck or level object that was not
// found without testing it first.
bool onScreen(const SceneObject* o) {
  return o && o->activeInHierarchy();
}

// What one control action does, in the console's words.
std::string actionText(const ControlAction& a) {
  // Unset parts of an action print as "(nothing)" or "?", so a binding with a gap still gets a
  // readable entry in the table.
  const std::string path = a.target ? a.target->path() : std::string("(nothing)");
  if (a.kind == ControlAction::Kind::SetActive) {
    return std::string(a.active ? "shows " : "hides ") + code(path);
  }
  std::string s = (a.component ? a.component->className() : std::string("?")) + "." +
                  (a.op ? a.op->name : std::string("?"));
  // Only integer and string arguments are written; any other kind leaves the bare call. An
  // operation LevelSelect with the integer 2 on a component called X reads `X.LevelSelect 2`.
  if (a.arg.kind == ArgKind::Int) s += " " + std::to_string(a.arg.i);
  if (a.arg.kind == ArgKind::String) s += " " + inQuotes(a.arg.s);
  return code(s);
}

// Keeps the order of the list, separated by commas. An empty list gives the word "nothing", so a
// table cell is not left blank.
std::string actionsText(const std::vector<ControlAction>& actions) {
  std::string s;
  for (const auto& a : actions) s += (s.empty() ? "" : ", ") + actionText(a);
  return s.empty() ? "nothing" : s;
}

// Holds copies of text and flags instead of pointers into the scene, so a row stays valid whatever
// the engine does later.
struct ButtonRow {
  std::string path;
  std::string label;
  bool shown = false;
  bool selectable = false;
  bool hold = false;  // onPress / onRelease bindings
  std::string does;
};

// Takes in the buttons that are hidden or locked as well and notes their state, since the guide
// lists those too. The rows come in the order the scene visits its objects.
std::vector<ButtonRow> buttonsOf(Scene& scene) {
  std::vector<ButtonRow> rows;
  scene.forEachObject([&rows](SceneObject& o) {
    auto* b = o.get<Button>();
    if (!b) return;
    ButtonRow r;
    r.path = o.path();
    // Only a Text on the button's own object supplies the label; without one it stays empty.
    if (auto* t = o.get<Text>()) r.label = t->text;
    r.shown = o.activeInHierarchy();
    r.selectable = b->selectable;
    r.hold = !b->onPress.empty() || !b->onRelease.empty();
    r.does = actionsText(b->onClick);
    // For a hold button the click's actions come first, then what pressing and letting go do, all
    // in the one cell.
    if (r.hold) {
      r.does += "; held: " + actionsText(b->onPress) + ", let go: " + actionsText(b->onRelease);
    }
    rows.push_back(r);
  });
  return rows;
}

// How a scene is reached in play, so that its buttons are measured as the player meets them.
using Setup = std::function<void(Run&)>;

// A Run starts with an empty store and goes straight to its scene, so the main menu would
// otherwise be measured without the values a player always brings to it.
void asAfterBoot(Run& run) {
  // The boot screen stores these at every launch; the main menu reads them.
  run.prefs().setInt(keys::maingarage, keys::kMainGarage);
  run.prefs().setInt(keys::Tmusic, keys::kTmusicOn);
}

// The returned function must be called before the scene is loaded. There is always something to
// call: scenes without special needs get a function that does nothing, so callers need no test.
Setup setupFor(std::string_view scene) {
  if (scene == "MainMenu") return asAfterBoot;
  if (scene == "scene_night") {
    return [](Run& run) { run.prefs().setInt(keys::Modes, keys::kModeCity); };
  }
  return [](Run&) {};
}

// A table cell's text: a "|" would end the cell.
std::string escapeCell(const std::string& s) {
  // A text such as a|b comes out as a\|b, which Markdown shows as a plain bar inside the cell.
  std::string out;
  for (char c : s) {
    if (c == '|') {
      out += "\\|";
    } else {
      out += c;
    }
  }
  return out;
}

// Each part makes its own runs and only appends to the text, so parts can be written alone or one
// after another. What they share is the parsed scene files and the output stream.
class Writer {
 public:
  explicit Writer(std::string assetsDir) : assets_(std::move(assetsDir)) {}

  // Adds one part to the text.
  void write(PlayingGuide::Section part) {
    using S = PlayingGuide::Section;
    // A new Section needs a case here and a place in the list in markdown(); with only the case it
    // would be left out of the full guide.
    switch (part) {
      case S::Intro:
        intro();
        break;
      case S::Scenes:
        sceneList();
        break;
      case S::Screens:
        screens();
        break;
      case S::Garage:
        garage();
        break;
      case S::LevelScreens:
        levelFamilies();
        break;
      case S::City:
        cityLevels();
        break;
      case S::School:
        schoolLessons();
        break;
      case S::Parking:
        parkingLevels();
        break;
      case S::Offroad:
        offroadStages();
        break;
    }
  }
  std::string text() const { return out_.str(); }

 private:
  std::string assets_;
  // A run loads the mission scene (about 1.5 MB) many times: parsed once.
  std::shared_ptr<SceneLoader::ParsedFiles> parsed_ = std::make_shared<SceneLoader::ParsedFiles>();
  // Grows over all calls of write and is not cleared, so text() returns everything written so far.
  std::ostringstream out_;

  // Called without an argument it writes an empty line, which Markdown needs between a paragraph
  // and the heading or table after it.
  void line(const std::string& s = {}) { out_ << s << '\n'; }

  // Plain text with no run behind it. The paths, keys, waits and example names in it are not
  // measured, so they have to be kept in line with the game by hand.
  void intro() {
    line("# Playing through the console");
    line();
    // Opens an HTML comment that the next call closes; the two must stay together, or the rest of
    // the guide would vanish when rendered.
    line(
        "<!-- Written by nh_playing_guide from the scenes and the behaviours' tables; do not "
        "edit.");
    line(
        "     Regenerate with `make guide`; the tests PlayingGuide/PlayingGuidePart.* check it. "
        "-->");
    line();
    line("What a player meets on every screen, in the console's words ([console.md](console.md)):");
    line("the buttons to press (their paths), the waits in game time between a press and the next");
    line(
        "scene, each level's intro, finish and failure volumes, and what completing a level "
        "saves.");
    line("Every figure below was measured by playing the scenes headless on a fresh preference");
    line("store at 60 frames per second. Keys and their values: [preferences.md](preferences.md).");
    line();
    line("- Run with a scratch store, so the player's own progress is left alone:");
    line("  `nighthaul --headless --prefs /tmp/nh-try.db --script my.txt` (delete the file for a");
    line("  fresh player; run again on the same file to see what a restart keeps).");
    line("- `boot` starts as the device does; `load NAME` goes straight to a screen. A wait of");
    line(
        "  \"3 s\" needs `advance 3.1` (or `until 5 scene = NAME`) before the next screen is "
        "there;");
    line("  \"at once\" means the next command already sees it.");
    line("- `get children /Canvas` lists what a screen holds; `get path GameManager.Panels_[1]`");
    line("  says what an index names.");
    line("- A level is being driven once the selected truck and the controls are on screen:");
    line("  `until 60 active-in-hierarchy Player = true`, then");
    line("  `until 60 active-in-hierarchy GameManager.ui = true` (parking: `Player_Park` and");
    line("  `GameManagerParking.parking_UI`). `enter VOLUME` drives the truck into a volume.");
    line(
        "- Level numbers: the player's \"level 3\" is the third button; it stores level index 2 "
        "in");
    line("  the family's `LevelNo` static and, once completed, saves `UnlockLevel2` (city),");
    line("  `UnlockLevelM32` (school) or `UnlockLevelparking2` (parking) as 1. That key opens the");
    line("  next button: button n opens when level index n has been completed.");
    line();
    line("## Five tasks, and the examples that do them");
    line();
    line("1. Buy a truck and start a city level with it: `examples/garage.txt` buys truck 1;");
    line("   `/Canvas/Select` takes the shown truck (`Garage._index`) to \"Modes_Selection\",");
    line(
        "   `/Canvas/City` and a level button follow (tables below), and `get path Player` in the");
    line("   mission scene names the truck driven.");
    line("2. Complete the player's level 3 and read the saved unlock back:");
    line(
        "   `examples/city-level3.txt` (`get pref UnlockLevel2`, then the fourth button is open).");
    line("3. Fail a lesson on the speed limit: `examples/school.txt` (lesson 5: `enter` the");
    line("   speed-limit zone, `set speed 40`; the physics steps deliver the zone's stay events).");
    line("4. Finish a parking level and press next: `examples/parking.txt`.");
    line("5. Turn the music off and check it after a restart: `examples/settings.txt` presses");
    line(
        "   `/Canvas/SettingsPanel/MusicOff` (saved as `Music` 1, which means off); a second run "
        "on");
    line("   the same `--prefs` file is the restart: `get pref Music`, `load MainMenu`,");
    line("   `get listener-volume` prints 0.");
    line();
  }

  void sceneList() {
    // Serves only to supply the build list; it loads no scene itself.
    Run run(assets_, parsed_);
    line("## The scenes");
    line();
    line("| Index | Scene | By itself, without a press |");
    line("|---|---|---|");
    const auto& list = run.engine().scenes().buildList();
    for (std::size_t i = 0; i < list.size(); ++i) {
      // One run per scene, so that what a scene saves or leaves behind cannot change how the next
      // one behaves.
      Run r(assets_, parsed_);
      setupFor(list[i].name)(r);
      std::string alone = "stays";
      // Uses load and not open, because the wait is to be counted from the first moment and a
      // scene that leaves within the settling second must still be caught.
      if (r.load(list[i].name)) {
        // The count passed in already includes the load just made, so only a further one, started
        // by the scene itself, ends the wait.
        if (auto frames = r.untilLoad(r.loads(), kLongestWait)) {
          alone = "loads " + inQuotes(r.scene()) + " " + afterText(*frames);
        }
      } else {
        alone = "does not load";
      }
      line("| " + std::to_string(i) + " | " + inQuotes(list[i].name) + " | " + alone + " |");
    }
    line();
  }

  // Buttons on screen in the active scene.
  static std::vector<std::string> shownButtons(Run& r) {
    // Locked buttons are included: the question here is what is visible, not what can be pressed.
    std::vector<std::string> shown;
    r.engine().activeScene()->forEachObject([&](SceneObject& o) {
      if (o.get<Button>() && o.activeInHierarchy()) shown.push_back(o.path());
    });
    return shown;
  }

  // The buttons a press brings on screen at once (in the same scene).
  std::string bringsOnScreen(std::string_view scene, const std::string& path) {
    // The press is made in a run of its own, since a panel opened by another button would change
    // what is new on screen.
    Run r(assets_, parsed_);
    setupFor(scene)(r);
    if (!r.open(scene)) return "—";
    // Taken after the settling second, so buttons that appear by themselves during it are not
    // credited to the press.
    const auto before = shownButtons(r);
    const int loads = r.loads();
    // A refused click and a press that loads a scene at once both give a dash. In the second case
    // the buttons on screen belong to another scene, and comparing them would mean nothing.
    if (!r.click(path) || r.loads() > loads) return "—";
    std::string s;
    // No frame runs between the press and this look. With A and B on screen before and B and C
    // after, the cell names C only.
    for (const auto& b : shownButtons(r)) {
      if (std::find(before.begin(), before.end(), b) == before.end()) {
        s += (s.empty() ? "" : ", ") + code(b);
      }
    }
    return s.empty() ? "—" : s;
  }

  // Where a click of the button leads: the next scene and after how long, else "stays".
  std::string leadsTo(std::string_view scene, const std::string& path) {
    // Another separate run, because bringsOnScreen has already spent its press. A dash means the
    // button could not be pressed; "stays" means the press worked and no scene followed.
    Run r(assets_, parsed_);
    setupFor(scene)(r);
    if (!r.open(scene)) return "—";
    // Read before the click, which may already complete a load in its flush.
    const int before = r.loads();
    if (!r.click(path)) return "—";
    if (auto frames = r.untilLoad(before, kLongestWait)) {
      return inQuotes(r.scene()) + " " + afterText(*frames);
    }
    return "stays";
  }

  // The slow part of the guide: a screen with n buttons takes 1 + 2n runs, one for the list and
  // two for each button. Five buttons mean eleven loads of the screen, each with its settling
  // second.
  void screens() {
    Run list(assets_, parsed_);
    line("## Every screen's buttons");
    line();
    line("\"On screen\" is the state 1 s after the scene starts, when the presses below were made");
    line(
        "(a press in a screen's first moments can be lost: the main menu drops pending calls 0.1 "
        "s");
    line("in). A button that is not on screen");
    line(
        "shows later, when its panel opens; \"locked\" is not selectable yet). \"Brings on "
        "screen\"");
    line(
        "lists the buttons a press shows at once; \"Next scene\" is where a press leads, and "
        "after");
    line("how much game time. `click` refuses a button that is not on screen or locked.");
    line();
    for (const auto& entry : list.engine().scenes().buildList()) {
      Run r(assets_, parsed_);
      setupFor(entry.name)(r);
      // Scenes that fail to load or leave within the first second get no heading here; the scene
      // list still shows them.
      if (!r.open(entry.name)) continue;
      // Read from a run in which nothing has been pressed, so the "On screen" column shows the
      // untouched screen.
      const auto rows = buttonsOf(*r.engine().activeScene());
      line("### " + inQuotes(entry.name));
      line();
      if (rows.empty()) {
        line("No buttons.");
        line();
        continue;
      }
      line("| Button | Label | On screen | Does | Brings on screen | Next scene |");
      line("|---|---|---|---|---|---|");
      for (const auto& b : rows) {
        // The notes add up: a hidden button that is locked as well reads "no, locked".
        std::string shown = b.shown ? "yes" : "no";
        if (!b.selectable) shown += ", locked";
        if (b.hold) shown += ", hold";
        // The last two columns are measured while the row is being built, in runs separate from
        // `r`.
        line("| " + code(b.path) + " | " + escapeCell(b.label) + " | " + shown + " | " +
             escapeCell(b.does) + " | " + bringsOnScreen(entry.name, b.path) + " | " +
             leadsTo(entry.name, b.path) + " |");
      }
      line();
    }
  }

  // Reads the tables of the Garage behaviour right after the load and presses nothing. Without the
  // scene or the behaviour the whole section, heading included, is left out.
  void garage() {
    Run r(assets_, parsed_);
    if (!r.load("Garage")) return;
    Garage* g = r.engine().findBehaviour<Garage>();
    if (!g) return;
    line("## Garage trucks");
    line();
    line("`Garage._index` is the truck shown (0 at every garage start); `/Canvas/Next` and");
    line(
        "`/Canvas/Previous` move it, wrapping round. A truck not owned shows its price and the "
        "buy");
    line(
        "button; buying needs `TotalCash` of at least the price, takes it and saves `Vehicle` + "
        "index");
    line(
        "as 1. Select takes the shown truck into the mission and parking scenes (their `Player`).");
    line();
    line("| `Garage._index` | Truck | Price (coins) | Owned on a fresh store |");
    line("|---|---|---|---|");
    for (std::size_t i = 0; i < g->Vehicle.size(); ++i) {
      // The two lists are separate and may differ in length; a truck past the end of the prices is
      // shown with 0.
      const int price = i < g->VehiclePrice.size() ? g->VehiclePrice[i] : 0;
      // The key ends in the zero-based index, so the third truck's key ends in 2.
      const std::string key = std::string(keys::VehiclePrefix) + std::to_string(i);
      // An empty slot still gets its row, with a dash for the name, so the row numbers keep
      // matching `Garage._index`.
      line("| " + std::to_string(i) + " | " + (g->Vehicle[i] ? code(g->Vehicle[i]->path()) : "—") +
           " | " + std::to_string(price) + " | " +
           (r.prefs().getInt(key) == keys::kFlagSet ? "yes" : "no") + " |");
    }
    line();
  }

  // Works for any level screen class that has a static `kTable` and a list `UnLockbtn`. The class
  // name comes in as text for printing only, so it has to match the template argument.
  template <class Screen>
  void family(std::string_view screenScene, std::string_view className) {
    Run r(assets_, parsed_);
    if (!r.load(screenScene)) return;
    Screen* screen = r.engine().findBehaviour<Screen>();
    if (!screen) return;
    const LevelScreenTable& t = Screen::kTable;
    line("### " + inQuotes(screenScene) + " (`" + std::string(className) + "`)");
    line();
    line("A press stores the level index in `" + std::string(className) + ".LevelNo` and loads " +
         inQuotes(t.targetScene) + " " + formatFloat(static_cast<float>(t.sceneLoadSeconds)) +
         " s later. Completing the level saves `" + std::string(t.unlockPrefix) +
         "` + index as 1.");
    line();
    line(
        "| Player's level | Button | Open on a fresh store | Opened by | `LevelNo` | Completion "
        "saves |");
    line("|---|---|---|---|---|---|");
    r.engine().activeScene()->forEachObject([&](SceneObject& button) {
      // Objects without a Button take the empty list in the loop below, keep the index -1 and are
      // skipped.
      Button* b = button.get<Button>();
      int index = -1;
      for (const auto& a : b ? b->onClick : std::vector<ControlAction>{}) {
        // A level button is known by its LevelSelect action, whose argument is the level index.
        // Buttons without one, such as a way back, get no row.
        if (a.op && a.op->name == "LevelSelect") index = a.arg.i;
      }
      if (index < 0) return;
      // Button i of UnLockbtn opens once level index i is done; any other is open from the start.
      std::string opener = "open from the start";
      for (std::size_t i = 0; i < screen->UnLockbtn.size(); ++i) {
        // Matched by object, not by name: the button at UnLockbtn[2] is reported as opened by the
        // key ending in 2.
        if (screen->UnLockbtn[i] == &button) {
          opener = code(std::string(t.unlockPrefix) + std::to_string(i)) + " = 1";
        }
      }
      // The player's number is one more than the index, so index 2 is printed as level 3. Rows
      // follow the scene's object order.
      line("| " + std::to_string(index + 1) + " | " + code(button.path()) + " | " +
           (b->selectable ? "yes" : "no") + " | " + opener + " | " + std::to_string(index) + " | " +
           code(std::string(t.unlockPrefix) + std::to_string(index)) + " = 1 |");
    });
    line();
  }

  // The template argument chooses the screen to look for and the two strings name its scene and
  // class in the text; all three have to belong together.
  void levelFamilies() {
    line("## Level selection screens");
    line();
    family<LevelSelection>("Level_Selection", "LevelSelection");
    family<LevelSelectionM3>("Level_Selection School", "LevelSelectionM3");
    family<LevelSelection_Parking>("Level_Selection_Parking", "LevelSelection_Parking");
  }

  // --- the mission scene ---

  struct Mission {
    // Held by pointer so that moving a Mission does not move the engine: `game` and `truck` point
    // into it and stay good after the move. They end with the run, or when the scene is loaded
    // again.
    std::unique_ptr<Run> run;
    GameManager* game = nullptr;
    SceneObject* truck = nullptr;
  };

  // Starts the mission scene in the given mode on a new run. `choose` picks the level or stage,
  // through a static field or a preference.
  Mission mission(int mode, const std::function<void(Run&)>& choose) {
    Mission m;
    m.run = std::make_unique<Run>(assets_, parsed_);
    m.run->prefs().setInt(keys::Modes, mode);
    // Has to come before the load, so that the scene starts with the chosen level. The static
    // LevelNo still holds the value of the previous mission until this sets it.
    choose(*m.run);
    // On failure `run` is set but `game` stays null, and that is what callers test.
    if (!m.run->load("scene_night")) return m;
    m.game = m.run->engine().findBehaviour<GameManager>();
    // Can be null even when the game was found; whoever enters volumes has to check it.
    m.truck = m.game ? m.game->truck() : nullptr;
    return m;
  }

  // Both are needed: the controls may be up while the truck is still hidden, or the other way
  // round.
  static bool driving(const Mission& m) {
    return m.game && onScreen(m.game->ui) && onScreen(m.truck);
  }

  // Frames until the controls are handed over; presses the school's engine start button when it
  // shows, and records when that was.
  static std::optional<long long> toControls(Mission& m, std::optional<long long>* engineStart) {
    // Pressing is tried once, on the first frame the start button is seen. Modes that do not show
    // the button simply run on to the controls, so the same function serves city and off-road too.
    bool pressed = false;
    long long frame = 0;
    return m.run->until(kLongestIntro, [&] {
      if (!pressed && m.game && onScreen(m.game->m3_SB)) {
        // `frame` grows by one with each call, so it equals the frames run so far: 0 at the check
        // before the first frame. A caller that does not want the time passes null.
        if (engineStart) *engineStart = frame;
        if (auto* b = m.game->m3_SB->get<Button>()) b->pointerClick();
        // Lets the press take effect before driving() is asked in the same step, so controls given
        // at once are counted at this frame and not the next.
        m.run->engine().flush();
        pressed = true;
      }
      ++frame;
      return driving(m);
    });
  }

  // Tagged volumes under `root`, in scene order.
  // The volumes under `root`, in scene order: tagged objects, and untagged colliders whose own
  // behaviour judges what enters them (the indicator zones).
  static std::vector<SceneObject*> volumes(SceneObject* root) {
    // Depth first, a parent before its children, and inactive objects are included. A null root
    // gives an empty list, which the table then shows as dashes.
    std::vector<SceneObject*> found;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
      if (o.tag() != "Untagged" || (o.get<Collider>() && o.get<Behaviour>())) found.push_back(&o);
      for (const auto& c : o.children()) visit(*c);
    };
    if (root) visit(*root);
    return found;
  }

  // The dash for "none" is also tested by the callers: the level tables compare against it to
  // decide whether a speed limit run is worth making.
  static std::string pathsTagged(const std::vector<SceneObject*>& vs, std::string_view tag) {
    std::string s;
    for (SceneObject* v : vs) {
      if (v->tag() == tag) s += (s.empty() ? "" : ", ") + code(v->path());
    }
    return s.empty() ? "—" : s;
  }

  // The tagged volumes that are neither the finish nor a failure: camera views, cutscene and rule
  // zones, each with its tag.
  static std::string otherVolumes(const std::vector<SceneObject*>& vs, const std::string& finish) {
    std::string s;
    for (SceneObject* v : vs) {
      const Behaviour* judge = v->get<Behaviour>();
      // Has to be put together just as findFinish writes its result, path in code and tag in
      // quotes, because the finish is left out by comparing the two texts.
      const std::string text =
          code(v->path()) + " (" +
          (v->tag() == "Untagged" && judge ? code(judge->className()) : inQuotes(v->tag())) + ")";
      // Failure and speed limit volumes have columns of their own. An empty `finish` matches
      // nothing, so a level without a known finish lists all the rest.
      if (v->tag() == "Fail" || v->tag() == "SpeedLimit" || text == finish) continue;
      s += (s.empty() ? "" : ", ") + text;
    }
    return s.empty() ? "—" : s;
  }

  // Text only, since the run in which the finish was found is gone when the search returns.
  struct Finish {
    std::string volume;  // path and tag
    std::string after;   // wait from entry to the panel
  };

  // Tries each tagged volume of the level (other than the failure ones): the first whose entry
  // shows `panel` is the finish.
  std::optional<Finish> findFinish(int mode, const std::function<void(Run&)>& choose,
                                   const std::function<SceneObject*(GameManager&)>& root,
                                   int panel) {
    // Plays to the controls once to collect the candidates, and is then used for the first try,
    // which saves one replay of the intro.
    Mission probe = mission(mode, choose);
    if (!probe.game) return std::nullopt;
    // Every try replays the same load and intro, so one that never reaches the controls means
    // none does; the probe, at the controls, is the first try's run.
    if (!toControls(probe, nullptr)) return std::nullopt;
    // Paths and not pointers, because each further try plays in a new engine whose objects are
    // different ones.
    std::vector<std::string> candidates;
    for (SceneObject* v : volumes(root(*probe.game))) {
      if (v->tag() != "Fail" && v->tag() != "SpeedLimit") candidates.push_back(v->path());
    }
    // A miss costs the whole wait (60 s of play), so the volumes tagged as a finish go first.
    std::stable_partition(candidates.begin(), candidates.end(), [&](const std::string& path) {
      // Looks in the probe's scene, so this sorting has to be done before the first try moves the
      // probe away. Within each group the scene order is kept.
      const SceneObject* v = probe.run->find(path);
      return v && v->tag().starts_with("Finish");
    });
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const std::string& path = candidates[i];
      // After a miss the level may have been changed by the entry, so the next candidate gets a
      // new mission. The probe is moved from at i = 0 and must not be used afterwards.
      Mission m = i == 0 ? std::move(probe) : mission(mode, choose);
      // The first try is already at the controls; later ones have to play the intro again.
      if (!m.game || (i > 0 && !toControls(m, nullptr))) continue;
      SceneObject* v = m.run->find(path);
      if (!v || !m.truck) continue;
      // Reports the entry directly instead of driving there, so the wait measured below holds no
      // travel time.
      m.run->engine().triggerEnter(*v, *m.truck);
      m.run->engine().flush();
      auto frames =
          m.run->until(kLongestFinish, [&] { return onScreen(safe::at(m.game->Panels_, panel)); });
      // The first volume that shows the panel ends the search; the rest are not tried.
      if (frames) return Finish{code(path) + " (" + inQuotes(v->tag()) + ")", waitText(*frames)};
    }
    return std::nullopt;
  }

  // Frames from entering the level's first speed-limit zone above every limit to the failed panel.
  std::string speedFailure(int mode, const std::function<void(Run&)>& choose,
                           const std::function<SceneObject*(GameManager&)>& root) {
    // A run of its own, because the one that found the finish has the complete panel open.
    Mission m = mission(mode, choose);
    if (!m.game || !toControls(m, nullptr) || !m.truck) return "—";
    SceneObject* zone = nullptr;
    for (SceneObject* v : volumes(root(*m.game))) {
      // Only the first zone in scene order is tested, even when the level has several.
      if (!zone && v->tag() == "SpeedLimit") zone = v;
    }
    auto* vc = m.truck->get<VehicleController>();
    if (!zone || !vc) return "—";
    // No frame runs between the entry and the speed, so the printed wait counts from both. The
    // override keeps the truck above the limit while it is in the zone without anyone driving.
    m.run->engine().triggerEnter(*zone, *m.truck);
    vc->setSpeedOverride(kOverSpeedKmh);
    auto frames = m.run->until(kLongestFinish, [&] {
      return onScreen(safe::at(m.game->Panels_, GameManager::kFailedPanel));
    });
    // The reported wait covers only the way to the failed panel; when it does not show in time the
    // cell is a dash.
    return frames ? code(zone->path()) + ": failed panel " + waitText(*frames) +
                        " after `set speed " + formatFloat(kOverSpeedKmh) + "`"
                  : "—";
  }

  // Plays each level several times: once to watch the intro, once more if a skip button was seen,
  // again for the finish candidates, and once for a speed limit.
  void cityLevels() {
    line("## City levels (\"scene_night\", `Modes` 1)");
    line();
    line("The level's content and intro start 8 s after the load (`GameManager.DelayInst`); the");
    line(
        "controls (`GameManager.ui`) and the selected truck (`Player`) are on screen once the "
        "intro");
    line("hands over. The complete panel is `GameManager.Panels_[1]`, the failed panel");
    line("`GameManager.Panels_[5]`. Completing pays 500 into `TotalCash`. \"Other volumes\" are");
    line(
        "the level's camera views, cutscene triggers and rule zones (indicator, stop line, \"DL\"");
    line("lane, traffic signal), each with its tag or the behaviour that judges it.");
    line();
    line(
        "| Player's level | `LevelNo` | Truck and controls after the load | Skip button | Finish | "
        "Complete "
        "panel after entry | Fail volumes | Speed limit | Other volumes |");
    line("|---|---|---|---|---|---|---|---|---|");
    for (int k = 0; k < 10; ++k) {
      // Captures the number by value; the same `choose` is called again for every replay of this
      // level and has to select the same one each time.
      auto choose = [k](Run&) { LevelSelection::LevelNo = k; };
      auto root = [k](GameManager& g) { return safe::at(g.Level, k); };
      Mission m = mission(keys::kModeCity, choose);
      if (!m.game) break;
      // The intro, watching for a skip button inside the level.
      std::string skipPath;
      // `frame` goes up once per check, in step with the frames run by until, so `skipShown` is
      // the wait from the load.
      long long skipShown = 0, frame = 0;
      auto controls = m.run->until(kLongestIntro, [&] {
        // Once a button is found the scene is no longer searched, which matters as this runs on
        // every frame of the intro.
        if (skipPath.empty()) {
          m.run->engine().activeScene()->forEachObject([&](SceneObject& o) {
            // Repeats the test for an empty path because the visit cannot stop early; the first
            // button found is the one kept. The added slash keeps an object such as /Level10/Skip
            // from counting as part of /Level1.
            if (skipPath.empty() && o.get<Button>() && onScreen(&o) && root(*m.game) &&
                o.path().starts_with(root(*m.game)->path() + "/")) {
              skipPath = o.path();
              skipShown = frame;
            }
          });
        }
        ++frame;
        return driving(m);
      });
      std::string skip = "—";
      if (!skipPath.empty()) {
        // The first run has watched the intro to its end, so the press needs a new one.
        Mission s = mission(keys::kModeCity, choose);
        // Waits as long as the first run did, plus 0.1 s or about six frames of slack. Shown at
        // frame 480, the button is looked for until about 8.1 s.
        s.run->until(static_cast<double>(skipShown) / kFrameRate + 0.1,
                     [&] { return onScreen(s.run->find(skipPath)); });
        s.run->click(skipPath);
        // Starts counting at the press, so this figure does not include the wait for the button.
        auto after = s.run->until(kLongestIntro, [&] { return driving(s); });
        skip = code(skipPath) + " (on screen " + waitText(skipShown) +
               " after the load; controls " + (after ? waitText(*after) : std::string("never")) +
               " after the press)";
      }
      auto finish = findFinish(keys::kModeCity, choose, root, GameManager::kCompletePanel);
      const auto vs = volumes(root(*m.game));
      // The speed limit run is made only if the level has such a zone; other levels are spared
      // another intro.
      line("| " + std::to_string(k + 1) + " | " + std::to_string(k) + " | " +
           (controls ? waitText(*controls) : std::string("—")) + " | " + skip + " | " +
           (finish ? finish->volume : std::string("—")) + " | " +
           (finish ? finish->after : std::string("—")) + " | " + pathsTagged(vs, "Fail") + " | " +
           (pathsTagged(vs, "SpeedLimit") == "—" ? std::string("—")
                                                 : speedFailure(keys::kModeCity, choose, root)) +
           " | " + otherVolumes(vs, finish ? finish->volume : std::string()) + " |");
    }
    line();
  }

  // Same columns of volumes as the city table, with the engine start button in place of the skip
  // button.
  void schoolLessons() {
    line("## School lessons (\"scene_night\", `Modes` 2)");
    line();
    line(
        "Each lesson opens with its instructions; the engine start button `GameManager.m3_SB` "
        "then");
    line("shows, and pressing it gives the controls. The lesson-complete panel is");
    line(
        "`GameManager.Panels_[6]`, the failed panel `GameManager.Panels_[5]`. Completing pays "
        "500.");
    line();
    line(
        "| Player's lesson | `LevelNo` | Engine start button after the load | Truck and controls "
        "after the "
        "load (pressed at once) | Finish | Complete panel after entry | Fail volumes | Speed limit "
        "| Other volumes |");
    line("|---|---|---|---|---|---|---|---|---|");
    for (int k = 0; k < 5; ++k) {
      auto choose = [k](Run&) { LevelSelectionM3::LevelNo = k; };
      auto root = [k](GameManager& g) { return safe::at(g.levelM3, k); };
      Mission m = mission(keys::kModeSchool, choose);
      // Ends the table when the scene offers no lesson object for this number, as well as when the
      // mission does not load.
      if (!m.game || !root(*m.game)) break;
      // Stays empty if the button never shows, and the cell is then a dash.
      std::optional<long long> start;
      // Counts from the load and includes the wait for the button, pressed on the frame it
      // appears. A start at frame 300 and controls at frame 420 give 5 s and 7 s, so the press
      // itself took 2 s.
      auto controls = toControls(m, &start);
      // The tries in here press the start button too, through the same toControls.
      auto finish = findFinish(keys::kModeSchool, choose, root, GameManager::kLessonCompletePanel);
      const auto vs = volumes(root(*m.game));
      line("| " + std::to_string(k + 1) + " | " + std::to_string(k) + " | " +
           (start ? waitText(*start) : std::string("—")) + " | " +
           (controls ? waitText(*controls) : std::string("—")) + " | " +
           (finish ? finish->volume : std::string("—")) + " | " +
           (finish ? finish->after : std::string("—")) + " | " + pathsTagged(vs, "Fail") + " | " +
           (pathsTagged(vs, "SpeedLimit") == "—" ? std::string("—")
                                                 : speedFailure(keys::kModeSchool, choose, root)) +
           " | " + otherVolumes(vs, finish ? finish->volume : std::string()) + " |");
    }
    line();
  }

  // Unlike the mission levels, each parking level is measured in a single run: controls, loading
  // panel, finish and saved key follow one another in that order.
  void parkingLevels() {
    line("## Parking levels (\"scenenightParking\")");
    line();
    line(
        "The complete panel is `GameManagerParking.Panels[0]` (game time stands still there until "
        "a");
    line("press), the failed panel `GameManagerParking.Panels[1]`, the loading panel");
    line("`GameManagerParking.Panels[4]`; the controls are `GameManagerParking.parking_UI`.");
    line("Completing pays 500; the complete panel's `/Canvas/LevelComplete/Next` loads the next");
    line("level at once.");
    line();
    line(
        "| Player's level | `LevelNo` | Truck and controls after the load | Loading panel gone "
        "after the load | Finish | Complete panel after entry | Completion saves | Lift | Fail "
        "volumes |");
    line("|---|---|---|---|---|---|---|---|---|");
    for (int k = 0;; ++k) {
      auto start = [&](Run& r) -> GameManagerParking* {
        // Set before the load, so the scene starts with this level.
        LevelSelection_Parking::LevelNo = k;
        if (!r.load("scenenightParking")) return nullptr;
        return r.engine().findBehaviour<GameManagerParking>();
      };
      Run r(assets_, parsed_);
      GameManagerParking* park = start(r);
      // The number of levels is known only from the loaded scene, so the loop has no bound of its
      // own and loads once more after the last level to find the end.
      if (!park || static_cast<std::size_t>(k) >= park->Levels.size()) break;
      // The truck is the one the garage's static index stands at, the same value Select hands over
      // in play.
      SceneObject* truck = safe::at(park->Player, Garage::_index);
      auto controls =
          r.until(kLongestIntro, [&] { return onScreen(park->parking_UI) && onScreen(truck); });
      // The loading panel covers the level for its first seconds.
      auto uncovered = r.until(kLongestIntro, [&] {
        // This wait starts where the one for the controls ended, so the table adds the two:
        // controls at frame 120 and 180 frames more make 5 s after the load. A panel already gone
        // by then adds 0.
        return !onScreen(safe::at(park->Panels, GameManagerParking::kLoadingPanel));
      });
      const auto vs = volumes(safe::at(park->Levels, k));
      std::string finishPath = "—", after = "—", saves = "—";
      for (SceneObject* v : vs) {
        // Only the first volume tagged exactly "Finish" is entered, since the run is used up after
        // one completion.
        if (v->tag() != "Finish" || finishPath != "—") continue;
        finishPath = code(v->path()) + " (\"Finish\")";
        if (truck) {
          r.engine().triggerEnter(*v, *truck);
          r.engine().flush();
          if (auto f = r.until(kLongestFinish, [&] {
                return onScreen(safe::at(park->Panels, GameManagerParking::kCompletePanel));
              })) {
            after = waitText(*f);
            const std::string key = std::string(keys::UnlockLevelparkingPrefix) + std::to_string(k);
            // Read only once the complete panel is up; if the panel never shows, both the wait and
            // the saved key stay dashes.
            saves = r.prefs().getInt(key) == keys::kFlagSet ? code(key) + " = 1" : "—";
          }
        }
      }
      line("| " + std::to_string(k + 1) + " | " + std::to_string(k) + " | " +
           (controls ? waitText(*controls) : std::string("—")) + " | " +
           (uncovered && controls ? waitText(*controls + *uncovered) : std::string("—")) + " | " +
           finishPath + " | " + after + " | " + saves + " | " + pathsTagged(vs, "LiftUP") + " | " +
           pathsTagged(vs, "Fail") + " |");
    }
    line();
  }

  void offroadStages() {
    line("## Off-road stages (\"scene_night\", `Modes` 0)");
    line();
    line(
        "One route of eleven stages; `LevelOkay` holds the stage to resume at (missing: stage 0).");
    line(
        "Each finish pays 500, saves the next stage and reloads the scene, which places the truck");
    line("at that stage's spawn.");
    line();
    line("| Stage (`LevelOkay`) | Controls after the load | Finish | Saves | Reload after entry |");
    line("|---|---|---|---|---|");
    // Stages are counted by their finish volumes: the loop ends at the first stage whose tag is
    // not found in the scene.
    for (int s = 0;; ++s) {
      Mission st = mission(keys::kModeOffroad, [s](Run& r) {
        // Stage 0 leaves the key unset, as it is for a new player.
        if (s > 0) r.prefs().setInt(keys::LevelOkay, s);
      });
      // Stage s ends in the volume tagged "FinishOffroad", then "FinishOffroad1" and on.
      const std::string tag = "FinishOffroad" + (s == 0 ? std::string() : std::to_string(s));
      SceneObject* finish = nullptr;
      for (SceneObject* v : st.game ? volumes(st.game->Offroad) : std::vector<SceneObject*>{}) {
        if (!finish && v->tag() == tag) finish = v;
      }
      // Tested before the intro is played, so the extra round that ends the loop costs only a
      // load.
      if (!finish) break;
      auto controls = toControls(st, nullptr);
      // Named now: the reload below ends the volume with its scene.
      const std::string finishText = code(finish->path()) + " (" + inQuotes(finish->tag()) + ")";
      std::string saves = "—", reload = "—";
      // Read before the entry, so a reload already done in the flush below still counts, as "at
      // once".
      const int before = st.run->loads();
      // A finish that is hidden at this stage is not entered; its row keeps dashes for the saved
      // value and the reload.
      if (st.truck && onScreen(finish)) {
        st.run->engine().triggerEnter(*finish, *st.truck);
        st.run->engine().flush();
        // Read right after the entry, before the frames up to the reload are run.
        saves = code("LevelOkay") + " = " + std::to_string(st.run->prefs().getInt(keys::LevelOkay));
        if (auto f = st.run->untilLoad(before, kLongestFinish)) reload = waitText(*f);
      }
      line("| " + std::to_string(s) + " | " + (controls ? waitText(*controls) : std::string("—")) +
           " | " + finishText + " | " + saves + " | " + reload + " |");
    }
    line();
    // A mission with no stage set, used only to list volumes; no frames are run on it.
    Mission route = mission(keys::kModeOffroad, [](Run&) {});
    if (route.game) {
      const auto vs = volumes(route.game->Offroad);
      line("Fail volumes of the route: " + pathsTagged(vs, "Fail") +
           ". A volume tagged \"test\" (" + pathsTagged(vs, "test") +
           ") deletes `LevelOkay` and reloads the scene at stage 0.");
      line();
    }
  }
};

}  // namespace

// One Writer for all parts, so the scene files are parsed once for the whole guide. The order of
// this list is the order of the chapters.
std::string PlayingGuide::markdown() const {
  using S = Section;
  Writer w(assetsDir_);
  for (S part : {S::Intro, S::Scenes, S::Screens, S::Garage, S::LevelScreens, S::City, S::School,
                 S::Parking, S::Offroad}) {
    w.write(part);
  }
  return w.text();
}

// Measures just the one part, without playing through the others. Its Writer is new, so the scene
// files are parsed again on each call.
std::string PlayingGuide::section(Section part) const {
  Writer w(assetsDir_);
  w.write(part);
  return w.text();
}

}  // namespace nh
