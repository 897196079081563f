/*
 * Checks the console in two ways: scripts run in process against an engine on the test scenes, and
 * scripts run by the nighthaul program started through a shell. In process, a Session feeds a
 * script to the console and returns what it printed, expectOutput compares that line by line, and
 * runCases does so for a table of scripts with a new Session for each row. For the program, the
 * tests write scripts and preference stores into a TempDir, start it with popen, and check its
 * output and exit status. State lives in the engine and carries over from one command to the next,
 * so the order of the lines in a script matters. The expected texts depend on the contents of the
 * test scenes and on what the probe behaviours do when called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TestHelpers.h"
#include "app/Console.h"
#include "app/ConsoleProbes.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Collider.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/services/Device.h"
#include "platform/services/SqlitePreferenceStore.h"

namespace nh {
namespace {

using namespace console_test;

// One console over a fresh engine on the test scenes.
struct Session {
  // Declared before the console, which is built from the engine and its ad network. Members are
  // constructed in declaration order and destroyed in reverse, so the engine exists before the
  // console and outlives it.
  Engine engine{consoleTestScenesConfig()};
  Console console{engine, engine.adNetwork()};
  // Holds -1 until run has been called, which differs from both statuses these tests expect of the
  // console: 0 for a script without errors and 1 for one with errors.
  int status = -1;

  // Feeds the text through a new stream but keeps the same engine and console, so a second call
  // goes on from the state the first one left. Each call overwrites status, so check it before
  // running the next script.
  std::string run(std::string_view script) {
    std::istringstream in{std::string(script)};
    std::ostringstream out;
    status = console.run(in, out);
    return out.str();
  }
};

// Compares console output with the expected lines. An expected line "error: ~TEXT" stands for any
// error line that contains TEXT, so the tests pin down which command failed and why without
// freezing every word of the message.
void expectOutput(const std::string& actual, const std::string& expected) {
  // Works by rewriting: an actual line that satisfies its "~" pattern is replaced by the pattern
  // itself, and the rebuilt text is then compared as a whole. For example, the actual line "error:
  // frames: 0 or more" against "error: ~0 or more" becomes "error: ~0 or more" and compares equal.
  std::istringstream a(actual), e(expected);
  std::string al, el, shown;
  while (std::getline(a, al)) {
    // Lines are paired by position. One extra or missing line shifts the rest, so later patterns
    // meet the wrong lines and show up as differences too.
    const bool more = static_cast<bool>(std::getline(e, el));
    // The actual line must itself begin with "error: ", so ordinary output that happens to contain
    // the text does not pass. substr(8) drops the eight characters of "error: ~" and leaves the
    // text to look for.
    if (more && el.starts_with("error: ~") && al.starts_with("error: ") &&
        al.find(el.substr(8)) != std::string::npos) {
      al = el;
    }
    if (!more) el.clear();
    // Puts back the line end that getline removed, so an expected text has to end in a newline
    // even if the output did not. Expected lines with no actual counterpart are not added here,
    // which makes the comparison below fail for output that stops early.
    shown += al + "\n";
  }
  // One comparison of the full text shows every differing line in a single failure, with matched
  // patterns already looking the same on both sides.
  EXPECT_EQ(shown, expected);
}

// One row of a table: a label for failure messages, the commands to run, and the output expected
// in the form expectOutput understands.
struct ScriptCase {
  const char* what;
  const char* script;
  const char* expected;
};

// The console's exit status is not checked here, so rows that expect error lines and rows that
// expect none go through the same path. A test that cares about the status uses a Session
// directly.
void runCases(const std::vector<ScriptCase>& cases) {
  for (const auto& c : cases) {
    // Adds the row's label to a failure reported below, which would otherwise point at the same
    // line for every row.
    SCOPED_TRACE(c.what);
    // A new engine for every row, so preferences, statics, game time and the loaded scene of one
    // row cannot change the output of the next.
    Session s;
    expectOutput(s.run(c.script), c.expected);
  }
}

// --- in-process console ------------------------------------------------------------------------

TEST(Console, QueriesPrintOneLineInTheirFormat) {
  // Close shows the two kinds of active: its own flag is true, but its parent Settings is off, so
  // active-in-hierarchy is false. The trailer's joint is found by default, as #Joint and as
  // #ConfigurableJoint. Before a load the scene is "none" with index -1, and time is still 0 after
  // loading, so advance 0.5 makes it exactly 0.5. For exists, a known kind that the object lacks
  // gives false, while an unknown class or kind is an error, so a misspelt name cannot pass for an
  // absent object.
  runCases({
      {"the scene, objects by path, position and quoted names",
       "load ConsoleStart\n"
       "get scene\n"
       "get scene-index\n"
       "get text /Canvas/Title\n"
       "get text /Canvas/0\n"                         // a child by position
       "get text \"/Canvas/Settings/Play Button\"\n"  // a name with a space
       "get active /Canvas/Settings\n"
       "get active /Canvas/Settings/Close\n"  // own flag
       "get active-in-hierarchy /Canvas/Settings/Close\n"
       "get tag /Camera\n"
       "get position tag:Player/Cab\n"  // tag, then a child by name
       "get position /Camera\n"
       "get rotation /Truck\n",
       "ConsoleStart\n0\nNight Haul\nNight Haul\nPlay now\nfalse\ntrue\nfalse\nMainCamera\n"
       "10 1 2\n0 2 -10\n1 0 0 0\n"},
      {"components, by the object's first or by #Kind",
       "load ConsoleStart\n"
       "get drag /Trailer\n"
       "get drag /Truck\n"
       "get kinematic /Trailer\n"
       "get connected-body /Trailer\n"
       "get connected-body /Trailer#Joint\n"
       "get connected-body /Trailer#ConfigurableJoint\n"
       "get color /Sign\n"
       "get selectable /Canvas/Locked\n"
       "get far-clip tag:MainCamera\n"
       "get clip /Camera\n"
       "get playing /Camera\n"
       "get playing /Sign#CutscenePlayer\n"
       "get enabled /Camera#Animator\n"
       "get enabled /Walker#WaypointFollower\n"
       "get enabled /Truck#Collider\n"
       "get anim-bool /Camera Open\n"
       "get chase-camera\n",
       "2\n0.01\ntrue\n/Truck\n/Truck\n/Truck\n1 0.5 0 1\nfalse\n300\nmenu\nfalse\nfalse\nfalse\n"
       "false\ntrue\nfalse\n12 4.5\n"},
      {"engine and device state",
       "get scene\n"  // nothing loaded yet
       "get scene-index\n"
       "get control\n"
       "get sleep-timeout\n"
       "get quality\n"
       "get target-frame-rate\n"
       "get timescale\n"
       "get time\n"
       "get listener-volume\n"
       "load ConsoleStart\n"
       "get indicator\n"
       "advance 0.5\n"
       "get time\n",
       "none\n-1\nwheel\nsystem\n2\n-1\n1\n0\n1\noff\n0.5\n"},
      {"exists is false for what is not there, and an error for what cannot be",
       "load ConsoleStart\n"
       "get exists /Canvas/Nope\n"
       "get exists /Canvas/Title#Button\n"
       "get exists tag:Player/Cab\n"
       "get exists tag:Nothing\n"
       "get exists Nope\n"
       "get exists /Canvas#Gadget\n",
       "false\nfalse\ntrue\nfalse\n"
       "error: ~unknown class \"Nope\"\n"
       "error: ~unknown component kind \"Gadget\"\n"},
  });
}

// Covers how a REF that starts from a class name is resolved, and the message for each way in
// which that can fail.
TEST(Console, ReferencesThroughBehavioursAndTheirFields) {
  // The same missing element is treated in two ways: exists prints false for items[3], while get
  // tag on items[7] is an error. The blank line in the first row is the caption's empty text. In
  // the truck row, the first enter is logged by Truck0; Swap makes Player mean Truck1, whose log
  // is still empty; the second enter reaches Truck1 alone, so Truck0's log still holds a single
  // entry. After Park nothing is selected, and every command that relies on the selected truck
  // reports that.
  runCases({
      {"Class, Class.field, Class.field[i] and a child after them",
       "load ConsoleDrive\n"
       "get tag ConsoleZone\n"  // the first live ConsoleZone
       "get position ConsoleZone\n"
       "get active ConsoleProbe.items[1]\n"
       "get exists ConsoleProbe.items[3]\n"  // out of range: not there
       "get active-in-hierarchy ConsoleProbe.items[2]/Horn\n"
       "get exists ConsoleProbe.items[2]/5\n"
       "get tag ConsoleProbe.target\n"
       "get text ConsoleProbe.caption\n"  // a component field: its object
       "get enabled ConsoleProbe\n"       // the behaviour itself
       "get enabled /Zones/Closed#Collider\n",
       "Finish\n0 0 0\nfalse\nfalse\ntrue\nfalse\nPlayer\n\ntrue\nfalse\n"},
      {"Player is the one on the selected truck",
       "load ConsoleDrive\n"
       "get field Player.log\n"
       "enter tag:Finish\n"
       "get field Player.log\n"
       "call ConsoleProbe Swap\n"
       "get field Player.log\n"  // Truck1's: nothing yet
       "enter tag:Finish\n"
       "get field Player.log\n"
       "get field /Trucks/Truck0#Player.log\n",
       "\nenter Finish;\n\nenter Finish;\nenter Finish;\n"},
      {"surviving objects are found after the active scene",
       "load ConsoleDrive\n"
       "call ConsoleProbe Keep\n"
       "load ConsoleStart\n"
       "get exists /Manager\n"
       "get field ConsoleProbe.rate\n",
       "true\n0.5\n"},
      {"references that cannot resolve say why",
       "load ConsoleDrive\n"
       "get tag Camera\n"
       "get tag Player.log\n"
       "get tag ConsoleProbe.items\n"
       "get tag ConsoleProbe.items[7]\n"
       "get tag ConsoleProbe.nothing\n"
       "get tag ConsoleZone/0\n"
       "get tag tag:Nothing\n"
       "get tag //Manager\n"
       "get tag /Manager#\n"
       "get enabled /Manager\n"
       "get text /Manager#AudioSource\n"
       "get tag Probe\n",
       "error: ~Camera is not a behaviour\n"
       "error: ~Player.log holds a string, not a reference\n"
       "error: ~ConsoleProbe.items is an array of 3\n"
       "error: ~ConsoleProbe.items[7] is out of range\n"
       "error: ~ConsoleProbe has no field \"nothing\"\n"
       "error: ~/Zones/Finish has no child \"0\"\n"
       "error: ~carries the tag \"Nothing\"\n"
       "error: ~no object at //Manager\n"
       "error: ~at most one #Kind\n"
       "error: ~name the component\n"
       "error: ~/Manager#AudioSource is not a Text\n"
       "error: ~unknown class \"Probe\"\n"},
      {"no selected truck",
       "load ConsoleDrive\n"
       "call ConsoleProbe Park\n"
       "get field Player.log\n"
       "enter tag:Finish\n"
       "get indicator\n"
       "set speed 10\n",
       "error: ~selected truck\n"
       "error: ~no selected truck\n"
       "error: ~no selected truck\n"
       "error: ~no selected truck\n"},
  });
}

// Follows values through ConsoleProbe's own methods, so a change to one of those methods changes
// the numbers expected here.
TEST(Console, CallsOperationsSequencesAndReadsFields) {
  // Bump makes count 1 and plays the sound, then Add 5 makes it 6. A text argument runs to the end
  // of the line with its inner spaces kept, and quotes around it are removed. Count sets flag at
  // once and adds 100 after a wait of 1 second: at 0.9 s the count is still 0, and at 0.9 + 0.2 =
  // 1.1 s it is 100. References print as object paths, and a button binding as its target followed
  // by the operation. Lost is a valid call, and its error line comes from the engine's failed
  // load.
  runCases({
      {"operations without, with an integer and with a text argument",
       "load ConsoleDrive\n"
       "call ConsoleProbe Bump\n"
       "get field ConsoleProbe.count\n"
       "events audio-play\n"
       "call /Manager#ConsoleProbe Add 5\n"
       "get field /Manager#ConsoleProbe.count\n"
       "call ConsoleProbe Name \"night run\"\n"
       "get field ConsoleProbe.label\n"
       "call ConsoleProbe Name two  words\n"
       "get field ConsoleProbe.label\n",
       "1\naudio-play /Manager beep\n6\nnight run\ntwo  words\n"},
      {"a named sequence starts with its first step and waits in game time",
       "load ConsoleDrive\n"
       "call ConsoleProbe Count\n"
       "get field ConsoleProbe.flag\n"
       "advance 0.9\n"
       "get field ConsoleProbe.count\n"
       "advance 0.2\n"
       "get field ConsoleProbe.count\n",
       "true\n0\n100\n"},
      {"every kind of field value",
       "load ConsoleDrive\n"
       "get field ConsoleProbe.rate\n"
       "get field ConsoleProbe.clip\n"
       "get field ConsoleProbe.target\n"
       "get field ConsoleProbe.items[2]\n"
       "get field ConsoleProbe.sound\n"
       "get field ConsoleProbe.label\n"
       "get field /Canvas/Horn#Button.onClick[0]\n"
       "get field /Camera#Camera.farClip\n",  // not in this scene
       "0.5\nhorn\n/Trucks/Truck0\n/Canvas\n/Manager\nstart\n/Manager#ConsoleProbe Bump\n"
       "error: ~no object at /Camera\n"},
      {"a load asked for by an operation takes effect before the next command",
       "load ConsoleDrive\n"
       "call ConsoleProbe Next\n"
       "get scene\n",
       "ConsoleStart\n"},
      {"bad calls and field reads",
       "load ConsoleDrive\n"
       "call ConsoleProbe Add\n"
       "call ConsoleProbe Add five\n"
       "call ConsoleProbe Bump 3\n"
       "call ConsoleProbe Count 1\n"
       "call ConsoleProbe Jump\n"
       "call /Manager Bump\n"
       "call ConsoleProbe\n"
       "call ConsoleProbe Lost\n"  // the engine's error line
       "get field ConsoleProbe.items\n"
       "get field ConsoleProbe.items[3]\n"
       "get field ConsoleProbe.count[0]\n"
       "get field ConsoleProbe.speed\n"
       "get field ConsoleProbe\n",
       "error: ~takes one whole-number argument\n"
       "error: ~must be a whole number, not \"five\"\n"
       "error: ~ConsoleProbe.Bump takes no argument\n"
       "error: ~sequence ConsoleProbe.Count takes no argument\n"
       "error: ~no operation or sequence \"Jump\"\n"
       "error: ~name the class of the target: /Manager#Class\n"
       "error: ~usage: call TARGET OPERATION [ARG]\n"
       "error: ~scene \"Nowhere\" is not in the build list\n"
       "error: ~is an array of 3\n"
       "error: ~out of range: it has 3 elements\n"
       "error: ~is not an array\n"
       "error: ~has no field \"speed\"\n"
       "error: ~usage: get field\n"},
  });
}

// Using a button changes the game only through its bindings, so the rows read the result back from
// the scene or from the probe's fields.
TEST(Console, ButtonsAreUsedOnlyWhenActiveAndSelectable) {
  // On the horn, press takes the count to 10, release sets the label, and a click runs Bump, which
  // gives 11. The refusals tell apart a button that is inactive itself, one under an inactive
  // ancestor, which is named, one that is not selectable, and an object or component that is no
  // button. Press and release are refused on the same grounds as click.
  runCases({
      {"click runs the bindings",
       "load ConsoleStart\n"
       "click /Canvas/Open\n"
       "get active /Canvas/Settings\n"
       "click /Canvas/Settings/Close\n"
       "get active /Canvas/Settings\n",
       "true\nfalse\n"},
      {"press and release run the hold bindings",
       "load ConsoleDrive\n"
       "press /Canvas/Horn\n"
       "get field ConsoleProbe.count\n"
       "release /Canvas/Horn\n"
       "get field ConsoleProbe.label\n"
       "click /Canvas/Horn\n"
       "get field ConsoleProbe.count\n",
       "10\nreleased\n11\n"},
      {"refused uses",
       "load ConsoleStart\n"
       "click /Canvas/Settings/Close\n"  // its panel is closed
       "click /Canvas/Hidden\n"
       "click /Canvas/Locked\n"
       "press /Canvas/Locked\n"
       "release /Canvas/Hidden\n"
       "click /Canvas/Title\n"
       "click /Canvas/Title#Text\n",
       "error: ~not on screen, not yet or not any more (its ancestor /Canvas/Settings is "
       "inactive)\n"
       "error: ~not on screen, not yet or not any more (it is inactive itself)\n"
       "error: ~not selectable\n"
       "error: ~not selectable\n"
       "error: ~not on screen, not yet or not any more (it is inactive itself)\n"
       "error: ~/Canvas/Title carries no Button\n"
       "error: ~/Canvas/Title#Text is not a Button\n"},
  });
}

// These queries are how a script's author finds the right path, so the hints in their error
// messages are checked along with the answers.
TEST(Console, ChildrenAndPathsShowWhatIsThere) {
  // A name with a space is quoted, which keeps a list such as Close "Play Button" readable as two
  // names. For a missing path the message goes back to the deepest object that exists:
  // /Canvas/Nope/Deeper stops at /Canvas and lists its children. For /Nope not even the first step
  // exists, so the root objects are listed. Adding or renaming an object in ConsoleStart can
  // change these expected lines.
  runCases({
      {"children in order, quoted when a name holds a space, none for a leaf",
       "load ConsoleStart\n"
       "get children /Canvas\n"
       "get children /Canvas/Settings\n"  // inactive objects count too
       "get children /Camera\n"
       "get children tag:Player\n",
       "Title Open Locked Hidden Settings\nClose \"Play Button\"\nnone\nCab\n"},
      {"the full path of whatever a REF names",
       "load ConsoleDrive\n"
       "get path ConsoleProbe.items[2]/Horn\n"
       "get path Player\n"
       "get path ConsoleProbe.caption\n"
       "get path /Trucks/1\n",
       "/Canvas/Horn\n/Trucks/Truck0\n/Canvas/Caption\n/Trucks/Truck1\n"},
      {"a missing object names the nearest existing one and its children",
       "load ConsoleStart\n"
       "get children /Canvas/Nope/Deeper\n"
       "get path /Canvas/Settings/Open\n"
       "get path /Nope\n"
       "get path tag:Player/Wheel\n"
       "get children\n",
       "error: ~no object at /Canvas/Nope/Deeper in the active scene or among the surviving "
       "objects; the nearest is /Canvas, whose children are: Title Open Locked Hidden Settings\n"
       "error: ~the nearest is /Canvas/Settings, whose children are: Close \"Play Button\"\n"
       "error: ~the root objects are: Canvas Camera Sign Truck Trailer Rig Walker\n"
       "error: ~/Truck has no child \"Wheel\"; its children: Cab\n"
       "error: ~usage: get children REF\n"},
  });
}

// On success until prints how long it waited, on failure an error line; either way the frames it
// ran have moved the game on.
TEST(Console, UntilWaitsForAQueryToPrintAValue) {
  // A condition that already holds prints 0 and leaves the time at 0. After Count the value
  // changes one second later, so both the wait and the clock read 1. NextLater loads the other
  // scene after 0.5 s, and until then the failing query simply counts as not yet equal. The first
  // timeout line has no "~", so its wording is fixed in full. With the time scale at 0 the clock
  // stays at 0, and the wait still ends because it is limited by frames and not by game time.
  runCases({
      {"the seconds waited: none when it already holds, else frames until it does",
       "load ConsoleDrive\n"
       "until 5 field ConsoleProbe.count = 0\n"  // already: no frame runs
       "get time\n"
       "call ConsoleProbe Count\n"
       "until 5 field ConsoleProbe.count = 100\n"
       "get time\n"
       "until 1 position /Trucks/Truck0 = 0 0 0\n",  // a value of several words
       "0\n0\n1\n1\n0\n"},
      {"a query that fails (its object not there yet) is waited for like any other value",
       "load ConsoleDrive\n"
       "call ConsoleProbe NextLater\n"
       "until 2 text /Canvas/Title = Night Haul\n"
       "get scene\n",
       "0.5\nConsoleStart\n"},
      {"time runs out: an error line saying what the query printed",
       "load ConsoleDrive\n"
       "call ConsoleProbe Count\n"
       "until 0.5 field ConsoleProbe.count = 100\n"
       "get time\n"
       "until 0.25 text /Canvas/Title = Night Haul\n",
       "error: until: after 0.5 s, get field ConsoleProbe.count prints \"0\", not \"100\"\n"
       "0.5\n"
       "error: ~get text /Canvas/Title fails (no object at /Canvas/Title\n"},
      {"with game time frozen the wait still ends after its frames",
       "load ConsoleDrive\n"
       "call ConsoleProbe Freeze\n"
       "until 1 time = 1\n"
       "get time\n",
       "error: ~after 1 s, get time prints \"0\", not \"1\"\n0\n"},
      {"bad waits",
       "load ConsoleDrive\n"
       "until 5 scene\n"
       "until 5 scene =\n"
       "until soon scene = ConsoleStart\n"
       "until -1 scene = ConsoleStart\n"
       "until 1e30 scene = ConsoleStart\n"
       "until 5 weather = fine\n",
       "error: ~usage: until SECONDS QUERY... = VALUE\n"
       "error: ~usage: until SECONDS QUERY... = VALUE\n"
       "error: ~must be a number, not \"soon\"\n"
       "error: ~0 or more\n"
       "error: ~is too long\n"
       "error: ~cannot get \"weather\"; get one of: pref\n"},
  });
}

// The message names the build list that was read, the closest name and the valid indices, so a
// wrong load can be corrected from the message alone.
TEST(Console, AnUnknownSceneListsTheBuildListAndTheClosestName) {
  // The first expected line is compared word for word, so adding or renaming a scene in the test
  // build list means editing it here. The misspelt name differs from ConsoleStart in letter case
  // as well as in its swapped letters, and is still recognised. With five scenes the last index is
  // 4, which makes 5 the first one out of range.
  runCases({
      {"a misspelt name", "load consolestrat\n",
       "error: scene \"consolestrat\" is not in the build list " NH_TEST_DATA_DIR
       "/console/scenes/build.json; did you mean \"ConsoleStart\"? the scenes, by build index: 0 "
       "\"ConsoleStart\", 1 \"ConsoleDrive\", 2 \"Console Broken\", 3 \"ConsoleMissing\", 4 "
       "\"ConsolePhysics\"\n"},
      {"an index out of range", "load 5\n",
       "error: ~scene index 5 is not in the build list " NH_TEST_DATA_DIR
       "/console/scenes/build.json: its indices are 0 to 4; the scenes, by build index: 0\n"},
  });
}

// The truck and the zone each keep a log, so the rows can tell which side of a contact received an
// event.
TEST(Console, TriggerEventsReachBothSides) {
  // Without a second argument the event goes to the selected truck. The exit handler logs "exit"
  // at once and "left" after 1 second, so "left" appears only after advance 1.1. The zone logs
  // enters alone and therefore holds one entry. For a tag that nothing carries, the console makes
  // an object named ConsoleVolume-TAG. Once is logged a single time because the truck switches
  // that volume off and it is then reused inactive; Gone is logged twice because the destroyed
  // volume is made anew.
  runCases({
      {"enter, stay and exit (a sequence) on the truck and the zone",
       "load ConsoleDrive\n"
       "enter tag:Finish\n"
       "stay /Zones/Finish\n"
       "exit tag:Finish /Trucks/Truck0\n"
       "get field Player.log\n"
       "advance 1.1\n"
       "get field Player.log\n"
       "get field /Zones/Finish#ConsoleZone.log\n",
       "enter Finish;stay Finish;exit Finish;\n"
       "enter Finish;stay Finish;exit Finish;left Finish;\n"
       "enter /Trucks/Truck0;\n"},
      {"a disabled collider or an inactive object gets nothing, without an error",
       "load ConsoleDrive\n"
       "enter /Zones/Closed\n"
       "enter tag:Closed\n"  // its carrier is active, only the collider is off
       "enter tag:Finish /Trucks/Truck1\n"
       "get field /Zones/Closed#ConsoleZone.log\n"
       "get field /Zones/Finish#ConsoleZone.log\n"
       "get field Player.log\n",
       "\n\n\n"},
      {"the console's own volume for a tag no active object carries",
       "load ConsoleDrive\n"
       "enter tag:Bonus\n"
       "get exists /ConsoleVolume-Bonus\n"
       "get tag tag:Bonus\n"
       "enter tag:Once\n"  // the truck switches the volume off ...
       "enter tag:Once\n"  // ... and the same, inactive, volume gets nothing
       "enter tag:Gone\n"  // the truck destroys the volume ...
       "get exists /ConsoleVolume-Gone\n"
       "enter tag:Gone\n"  // ... and it is made again
       "get field Player.log\n",
       "true\nBonus\nfalse\nenter Bonus;enter Once;enter Gone;enter Gone;\n"},
      {"bad trigger commands",
       "enter tag:Finish /Trucks/Truck0\n"  // no scene yet
       "load ConsoleDrive\n"
       "enter tag:Finish /Canvas\n"
       "enter /Trucks/Truck0 /Trucks/Truck0\n"
       "enter\n"
       "stay tag:Finish /Trucks/Truck0 extra\n",
       "error: ~no scene is running\n"
       "error: ~/Canvas has no collider\n"
       "error: ~the same object\n"
       "error: ~usage: enter VOLUME [OBJECT]\n"
       "error: ~usage: stay VOLUME [OBJECT]\n"},
  });
}

// Where a setting has no query in the script, or the query might only repeat what the console was
// told, the test looks at the engine's own objects.
TEST(Console, SettersChangeWhatTheGameReads) {
  // One Session serves all three scripts below, so the second and third start from the settings
  // the first one made.
  Session s;
  // A deleted preference reads as 0 and no longer exists. Text values take the rest of the line,
  // so "Night  Haul 2" keeps its double space, while quotes are removed. An axis name may contain
  // a space: in "set axis Mouse X 0.25" the last word is the value and the words before it are the
  // name.
  expectOutput(s.run("load ConsoleStart\n"
                     "set pref TotalCash 500\n"
                     "get pref TotalCash\n"
                     "get has-pref TotalCash\n"
                     "delete pref TotalCash\n"
                     "get has-pref TotalCash\n"
                     "get pref TotalCash\n"
                     "set pref-string Level \"0\"\n"
                     "get pref-string Level\n"
                     "set pref-string Name Night  Haul 2\n"
                     "get pref-string Name\n"
                     "set static ConsoleProbe.hits 7\n"
                     "get static ConsoleProbe.hits\n"
                     "set static ConsoleProbe.ready true\n"
                     "get static ConsoleProbe.ready\n"
                     "set indicator left\n"
                     "get indicator\n"
                     "set speed 42.5\n"
                     "set memory-mb 3072\n"
                     "get memory-mb\n"
                     "set axis Horizontal -1\n"
                     "set axis Mouse X 0.25\n"
                     "set axis Vertical 0.5\n"
                     "set pointer down\n"
                     "set ads load-seconds 0.25\n"
                     "set ads fill off\n"
                     "set ads pacing 30\n"
                     "set frame-rate 30\n"),
               "500\ntrue\nfalse\n0\n0\nNight  Haul 2\n7\ntrue\nleft\n3072\n");
  EXPECT_EQ(s.status, 0);
  // The selected truck's controller, or null when there is none, hence the ASSERT before it is
  // used. The pointer is used again after the second script, which loads no scene and so leaves
  // the truck in place.
  VehicleController* vc = s.engine.vehicles().current();
  ASSERT_NE(vc, nullptr);
  // The truck has not been driven; 42.5 is purely the value that set speed imposed, and it holds
  // until "set speed auto" below.
  EXPECT_FLOAT_EQ(vc->speedKmh(), 42.5f);
  EXPECT_EQ(s.engine.device().memoryMB(), 3072);
  EXPECT_FLOAT_EQ(s.engine.input().axis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(s.engine.input().axis("Mouse X"), 0.25f);
  EXPECT_FLOAT_EQ(s.engine.input().axis("Vertical"), 0.5f);
  // True although no frame has run since: the press counts for the current frame and ends with the
  // next advance.
  EXPECT_TRUE(s.engine.input().pointerPressedThisFrame());
  EXPECT_DOUBLE_EQ(s.engine.adNetwork().loadSeconds(), 0.25);
  EXPECT_FALSE(s.engine.adNetwork().fill());
  EXPECT_DOUBLE_EQ(s.engine.adNetwork().interstitialPacing(), 30);
  EXPECT_DOUBLE_EQ(s.engine.frameRate(), 30);

  // At 30 frames a second, a second is 30 frames; the pointer press lasts one frame.
  const long long before = s.engine.time().frameCount;
  // The mouse axis is set after the advance, so no frame runs between setting it and reading it
  // below. "set mouse-x" is the short form of "set axis Mouse X", and "set speed auto" gives the
  // speed back to the truck's body.
  expectOutput(s.run("advance 1\n"
                     "set mouse-x -2\n"
                     "set speed auto\n"
                     "set ads fill on\n"),
               "");
  // Compares the difference and not the total, because loading the scene may already have counted
  // frames.
  EXPECT_EQ(s.engine.time().frameCount - before, 30);
  // A press lasts a single frame but the hold goes on until it is released, so after 30 frames the
  // first is false and the second still true.
  EXPECT_FALSE(s.engine.input().pointerPressedThisFrame());
  EXPECT_TRUE(s.engine.input().pointerHeld());
  EXPECT_FLOAT_EQ(s.engine.input().axis("Mouse X"), -2);
  EXPECT_FLOAT_EQ(vc->speedKmh(), 0);  // the body stands still
  EXPECT_TRUE(s.engine.adNetwork().fill());

  // Held comes first to show that up ends a hold set either way; only the final state is checked.
  expectOutput(s.run("set pointer held\nset pointer up\n"), "");
  EXPECT_FALSE(s.engine.input().pointerHeld());

  // Sixteen commands with one mistake each, answered by sixteen error lines in the same order. An
  // error does not stop the script, so each line is checked on its own. Adding a static to
  // ConsoleProbe lengthens the list that the Nope.x line prints, but the pattern still matches if
  // the new name sorts after the two shown.
  expectOutput(s.run("set static ConsoleProbe.ready yes\n"
                     "set static ConsoleProbe.hits 1.5\n"
                     "get static Nope.x\n"
                     "set pref TotalCash lots\n"
                     "set pref-string Name\n"
                     "set indicator sideways\n"
                     "set speed -1\n"
                     "set memory-mb 0\n"
                     "set pointer sideways\n"
                     "set ads fill maybe\n"
                     "set ads volume 3\n"
                     "set ads pacing -1\n"
                     "set frame-rate 0\n"
                     "set axis Horizontal\n"
                     "set colour red\n"
                     "set\n"),
               "error: ~\"yes\" is not a value that ConsoleProbe.ready can be set to\n"
               "error: ~\"1.5\" is not a value that ConsoleProbe.hits\n"
               "error: ~no static \"Nope.x\"; the statics: ConsoleProbe.hits, ConsoleProbe.ready\n"
               "error: ~must be a whole number, not \"lots\"\n"
               "error: ~usage: set pref-string KEY TEXT\n"
               "error: ~off, left, right or both, not \"sideways\"\n"
               "error: ~0 km/h or more\n"
               "error: ~more than 0 MB\n"
               "error: ~down, held or up\n"
               "error: ~on or off, not \"maybe\"\n"
               "error: ~usage: set ads\n"
               "error: ~the interstitial pacing is 0 seconds or more\n"
               "error: ~from 1 to 1000 frames per second, not \"0\"\n"
               "error: ~usage: set axis NAME VALUE\n"
               "error: ~cannot set \"colour\"\n"
               "error: ~set needs what to set\n");
  // The status is 1 for any number of errors; it is a flag and not a count.
  EXPECT_EQ(s.status, 1);
}

// Printing events also removes them from the log, so a script can ask again and see only what is
// new.
TEST(Console, EventsPrintAndClearWhatTheyPrinted) {
  Session s;
  // Two calls of Bump leave two equal lines, which are not merged. Asking for one kind takes that
  // kind alone, so scene-load is still there for the plain events that follows, and the last
  // events has nothing left to print. The failed load prints an error line straight away and does
  // not appear again among the events.
  expectOutput(s.run("load ConsoleDrive\n"
                     "call ConsoleProbe Bump\n"
                     "call ConsoleProbe Bump\n"
                     "events audio-play\n"
                     "events audio-play\n"  // already printed
                     "load Nowhere\n"       // an error, not an event
                     "events\n"
                     "events\n"),
               "audio-play /Manager beep\n"
               "audio-play /Manager beep\n"
               "error: ~scene \"Nowhere\" is not in the build list\n"
               "scene-load ConsoleDrive\n");
}

// The console's clock and inputs have bounds, so a typo cannot run for years or feed the game a
// value it never sees from a player; each error names the bound.
TEST(Console, ClockInputsAndEventKindsAreBounded) {
  // At 60 frames a second, 16666 s would be 999960 frames and fit, while 16667 s is 1000020 and
  // does not. At 1000 a second the limit is 1000 s, so 1001 is refused. A refused rate leaves the
  // old one in force: the rate stays 1, and advance 3 runs three frames and reaches 3 s. The ends
  // of an axis range are accepted, so Horizontal -1 and Vertical 1 print nothing. A valid event
  // kind with no entries prints nothing, unlike an unknown kind.
  runCases({
      {"frame rates outside 1 to 1000 per second",
       "set frame-rate 1e9\n"
       "set frame-rate 1e-30\n"
       "set frame-rate 1e30\n"
       "set frame-rate 0.5\n"
       "set frame-rate 1001\n",
       "error: ~the frame rate is from 1 to 1000 frames per second, not \"1e9\"\n"
       "error: ~from 1 to 1000 frames per second, not \"1e-30\"\n"
       "error: ~from 1 to 1000 frames per second, not \"1e30\"\n"
       "error: ~from 1 to 1000 frames per second, not \"0.5\"\n"
       "error: ~from 1 to 1000 frames per second, not \"1001\"\n"},
      {"the bounds themselves are fine; the rate stays the last good one",
       "load ConsoleStart\n"
       "set frame-rate 1000\n"
       "set frame-rate 1\n"
       "set frame-rate 1e9\n"
       "advance 3\n"
       "get time\n",
       "error: ~not \"1e9\"\n"
       "3\n"},
      {"one command runs at most 1000000 frames",
       "advance 1e17\n"
       "advance 16667\n"  // 1000020 frames at 60 per second
       "frames 1000001\n"
       "set frame-rate 1000\n"
       "advance 1001\n",
       "error: ~advance 1e17 is too long: at 60 frames per second it is 6e+18 "
       "frames, and one command runs at most 1000000 frames\n"
       "error: ~advance 16667 is too long\n"
       "error: ~frames 1000001 is too long: it is 1000001 frames, and one command runs at most "
       "1000000 frames\n"
       "error: ~advance 1001 is too long: at 1000 frames per second\n"},
      {"axis values outside the axis's range, and axes that do not exist",
       "set axis Horizontal 1.5\n"
       "set axis Vertical -1.01\n"
       "set axis Mouse X 1e6\n"
       "set mouse-x -1001\n"
       "set axis Horizonal 0\n"
       "set axis Horizontal -1\n"  // the ends are in range
       "set axis Vertical 1\n",
       "error: ~\"Horizontal\" takes values from -1 to 1, not 1.5\n"
       "error: ~\"Vertical\" takes values from -1 to 1, not -1.01\n"
       "error: ~\"Mouse X\" takes values from -1000 to 1000\n"
       "error: ~\"Mouse X\" takes values from -1000 to 1000, not -1001\n"
       "error: ~no axis \"Horizonal\"; the axes: Horizontal, Vertical, Mouse X\n"},
      {"events of a kind that does not exist",
       "events scene_load\n"
       "events vibrate\n",  // exists, none recorded: prints nothing
       "error: ~no event kind \"scene_load\"; the kinds: scene-load sdk-init "
       "interstitial-load\n"},
  });
}

// `frame` runs exactly one frame of the length given (a recorded session's time steps).
TEST(Console, FrameRunsOneFrameOfTheGivenLength) {
  // A frame of length 0 is allowed and leaves the clock where it was. The total is 0.25 + 0 +
  // 0.016666... + 10, printed as 10.266666; one frame covers the whole 10 seconds instead of being
  // cut into steps of the frame rate. 1e400 is refused as not a number because it is beyond the
  // range of a double, and nan is refused in the same way, before the 0 to 10 check.
  runCases({
      {"one frame each, of any length; the clocks follow",
       "load ConsoleStart\n"
       "frame 0.25\n"
       "get time\n"
       "frame 0\n"
       "get time\n"
       "frame 0.0166666666666666664\n"  // more digits than a float holds
       "frame 10\n"
       "get time\n",
       "0.25\n"
       "0.25\n"
       "10.266666\n"},
      {"bad lengths",
       "frame -0.1\n"
       "frame 10.5\n"
       "frame 1e400\n"
       "frame nan\n"
       "frame\n"
       "frame 1 2\n",
       "error: ~frame runs one frame of 0 to 10 seconds, not -0.1\n"
       "error: ~frame runs one frame of 0 to 10 seconds, not 10.5\n"
       "error: ~must be a number, not \"1e400\"\n"
       "error: ~must be a number, not \"nan\"\n"
       "error: usage: frame SECONDS\n"
       "error: usage: frame SECONDS\n"},
      {"the handbrake axis is 0 to 1",
       "set axis Handbrake 1\n"
       "set axis Handbrake -0.5\n",
       "error: ~\"Handbrake\" takes values from 0 to 1, not -0.5\n"},
  });
}

// Lines dropped at the log's capacity are counted at the next look, by kind.
TEST(Console, EventsTellHowManyLinesWereDropped) {
  // Writes to the log directly, because reaching its capacity through game events would need
  // thousands of commands.
  Session s;
  EventLog& log = s.engine.events();
  const int over = 25;
  // Adds 25 lines more than fit, and the log drops its oldest ones. The first 10 lines are
  // vibrate, so the 25 dropped lines are all 10 of those and the first 15 audio-play lines.
  for (int i = 0; i < static_cast<int>(EventLog::kCapacity) + over; ++i) {
    log.add(i < 10 ? std::string("vibrate") : "audio-play /Manager n" + std::to_string(i));
  }
  std::istringstream in("events vibrate\nevents vibrate\nevents audio-play\nevents\n");
  std::ostringstream out;
  // Dropped events are reported but are not errors, so the status stays 0.
  EXPECT_EQ(s.console.run(in, out), 0);
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The first "events vibrate" prints only this count, since no vibrate line is left. The second
  // prints nothing, because a reported count is cleared, so the next output line already belongs
  // to audio-play.
  EXPECT_EQ(first, "events-dropped 10");  // every vibrate line was among the oldest
  EXPECT_EQ(second, "events-dropped 15");
  std::string line;
  int printed = 0;
  // Reads to the end of the output, so it also covers the final plain events: a line printed by it
  // would either fail this check or push the count past the capacity.
  for (; std::getline(lines, line); ++printed) ASSERT_THAT(line, testing::StartsWith("audio-play"));
  EXPECT_EQ(printed, static_cast<int>(EventLog::kCapacity));

  // Error lines past the capacity are counted as one more error line, and count in the status.
  Session errors;
  for (int i = 0; i < static_cast<int>(EventLog::kCapacity) + 3; ++i) {
    errors.engine.events().error("scene line " + std::to_string(i));
  }
  // A harmless command is enough to bring the engine's waiting errors out. They are printed ahead
  // of the echoed word and set the status, although the echo itself did not fail.
  std::istringstream none("echo after\n");
  std::ostringstream told;
  EXPECT_EQ(errors.console.run(none, told), 1);
  std::istringstream toldLines(told.str());
  std::getline(toldLines, first);
  std::getline(toldLines, second);
  EXPECT_EQ(
      first,
      "error: 3 earlier error line(s) were dropped (the event log keeps the last 10000 lines)");
  EXPECT_EQ(second, "error: scene line 3");
  // Every kept line counts as an error, and the summary line as one more: 10000 + 1 = 10001. The
  // three dropped lines are not counted one by one.
  EXPECT_EQ(errors.console.errorCount(), static_cast<int>(EventLog::kCapacity) + 1);
}

TEST(Console, ScriptsRunToTheEndOrQuitAndReportErrorsInTheStatus) {
  Session clean;
  // A # starts a comment only outside quotes and at the start of a word, so "# kept" and
  // /Camera#Camera survive in an echo. Echo prints its text as typed, quotes and all, and alone it
  // prints an empty line; blank and comment lines print nothing. Boot loads the first scene of the
  // build list. The echo after quit must not appear.
  expectOutput(
      clean.run("# a comment line\n"
                "\n"
                "   \t\n"
                "echo  start here   # a comment after a command\n"
                "echo\n"
                "echo \"# kept\" /Camera#Camera \"quoted\"text\n"
                "boot\n"
                "get scene\n"
                "load 1\n"
                "get scene\n"
                "quit\n"
                "echo never printed\n"),
      "start here\n\n\"# kept\" /Camera#Camera \"quoted\"text\nConsoleStart\nConsoleDrive\n");
  EXPECT_EQ(clean.status, 0);
  // Running out of script and quitting both end run, so this flag is how a caller can tell that
  // quit was given.
  EXPECT_TRUE(clean.console.quitRequested());

  Session failing;
  // A failed load leaves no scene running, which is why "get scene" prints "none" after three of
  // them. The last echo shows that the script is read to its end in spite of the errors.
  expectOutput(failing.run("load Console Broken\n"  // a scene name with a space
                           "load ConsoleMissing\n"
                           "load 9\n"
                           "get scene\n"
                           "bogus words\n"
                           "advance soon\n"
                           "advance -1\n"
                           "advance 1e30\n"  // more frames than a counter holds
                           "frames -2\n"
                           "get\n"
                           "get colour /Camera\n"
                           "get text \"/Canvas/Title\n"
                           "delete key TotalCash\n"
                           "echo still running\n"),
               "error: ~ConsoleBroken.json: /Camera: Camera.farPlane\n"
               "error: ~ConsoleMissing.json: cannot be read\n"
               "error: ~scene index 9 is not in the build list\n"
               "none\n"
               "error: ~unknown command \"bogus\"\n"
               "error: ~must be a number, not \"soon\"\n"
               "error: ~cannot go back in time\n"
               "error: ~is too long\n"
               "error: ~0 or more\n"
               "error: ~get needs what to get\n"
               "error: ~cannot get \"colour\"\n"
               "error: ~quote \" is not closed\n"
               "error: ~usage: delete pref KEY\n"
               "still running\n");
  EXPECT_EQ(failing.status, 1);
  // Of the fourteen commands, only "get scene" and the echo succeed, which leaves twelve errors.
  EXPECT_EQ(failing.console.errorCount(), 12);
}

// `close ad` closes the window's ad panel through its closer; without a window there is no panel
// and the word does nothing, so a recorded session replays headless as well.
TEST(Console, CloseAdGoesToTheWindowAndIsQuietWithoutOne) {
  Session s;
  std::ostringstream out;
  // No closer has been set yet, so this is the case without a window: the command succeeds and
  // prints nothing.
  EXPECT_TRUE(s.console.execute("close ad", out));
  EXPECT_FALSE(s.console.execute("close add", out));
  int closes = 0;
  // Stands in for the window. The first call succeeds; the text returned by the second is the
  // reason for refusing, and the console prints it as an error line.
  s.console.setAdCloser([&closes] { return ++closes == 1 ? "" : "no advertisement shows"; });
  EXPECT_TRUE(s.console.execute("close ad", out));
  EXPECT_FALSE(s.console.execute("close ad", out));
  expectOutput(out.str(),
               "error: ~usage: close ad\n"
               "error: ~no advertisement shows\n");
  // The closer ran once for each of the last two commands, the refused one included: the console
  // asks it every time and does not remember whether an ad is showing.
  EXPECT_EQ(closes, 2);
}

// Execute runs a single line and returns whether it passed without an error, where run reports one
// status for a whole script.
TEST(Console, ExecuteReportsEachCommand) {
  Session s;
  std::ostringstream out;
  EXPECT_TRUE(s.console.execute("load ConsoleStart", out));
  // A comment line counts as a success even though there is nothing to run.
  EXPECT_TRUE(s.console.execute("# nothing", out));
  EXPECT_FALSE(s.console.execute("get text /Truck", out));
  EXPECT_FALSE(s.console.execute("load ConsoleMissing", out));  // the engine's error counts too
  EXPECT_TRUE(s.console.execute("get text /Canvas/Title", out));
  expectOutput(out.str(),
               "error: ~/Truck carries no Text\n"
               "error: ~cannot be read\n"
               "Night Haul\n");
  // The count covers all commands given to this console so far: the missing Text and the failed
  // load.
  EXPECT_EQ(s.console.errorCount(), 2);
}

// --- the nighthaul binary ----------------------------------------------------------------------

// A fresh folder under the system's temporary directory, removed at the end of the test.
class TempDir {
 public:
  // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer. If it
  // fails, path_ stays empty; a constructor cannot use ASSERT, so each test checks for an empty
  // path before it goes on.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nh-console-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // The error_code overload reports a file-system failure without throwing, which matters in a
  // destructor. The folder goes when this object does, so pass a TempDir by reference: a copy
  // would delete the folder at its own end.
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  std::string out;
  // Remains -1 when the program could not be started or did not exit normally, so it matches none
  // of the statuses the tests expect.
  int status = -1;
};

// Runs nighthaul with `args` (each single-quoted for the shell) and the assets folder given;
// standard error is dropped, or with `stderrToo` read after standard output.
RunResult runBinary(const std::vector<std::string>& args, const std::string& assets,
                    bool stderrToo = false) {
  // The variable is set for this one command and does not change the test's own environment. The
  // quoting is plain, so neither the folder nor an argument may contain a single quote. A call
  // with {"--help"} gives NIGHTHAUL_ASSETS='...' '...' '--help' 2>/dev/null.
  std::string command = "NIGHTHAUL_ASSETS='" + assets + "' '" NH_NIGHTHAUL_BIN "'";
  for (const auto& a : args) command += " '" + a + "'";
  // popen reads standard output alone, so error messages have to be redirected into it to be seen
  // at all.
  command += stderrToo ? " 2>&1" : " 2>/dev/null";
  RunResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  // The output is read to its end before pclose, as closing the pipe early could cut the program
  // off in the middle of writing.
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  // pclose returns a wait status and not the exit code; the code is valid only after a normal
  // exit, and anything else becomes -1.
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string writeScript(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto path = dir.path() / name;
  // The stream is a temporary that is flushed and closed at the end of this statement, so the file
  // is complete before the program is started on it.
  std::ofstream(path) << text;
  return path.string();
}

// The assets folder is the parent of scenes: the program looks for scenes/build.json below it,
// while the in-process configuration names the scenes folder itself.
const std::string kConsoleAssets = NH_TEST_DATA_DIR "/console";
const std::string kGameAssets = NH_SOURCE_DIR "/assets";

TEST(NighthaulBinary, RunsAScriptAndExitsWithItsErrorStatus) {
  TempDir dir;
  // Stops the test here, because with an empty path the files below would be created relative to
  // the working directory.
  ASSERT_FALSE(dir.path().empty());
  const std::string prefs = (dir.path() / "prefs.db").string();
  const auto good = writeScript(dir, "good.txt",
                                "boot\n"
                                "get scene\n"
                                "click /Canvas/Open\n"
                                "get active /Canvas/Settings\n"
                                "set pref Coins 7\n"
                                "get memory-mb\n");
  // The memory size is given on the command line and comes back through "get memory-mb", which
  // shows that the option reaches the console.
  RunResult r = runBinary({"--headless", "--script", good, "--prefs", prefs, "--memory-mb", "1536"},
                          kConsoleAssets);
  EXPECT_EQ(r.out, "ConsoleStart\ntrue\n1536\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::filesystem::exists(prefs));

  // A second run on the same store reads what the first one stored; an error makes the status 1.
  const auto bad = writeScript(dir, "bad.txt", "get pref Coins\nload Nowhere\necho after\n");
  // Coins was stored by a separate process that has since ended, so the 7 can only come from the
  // file. The echo after the failed load shows that the script went on.
  r = runBinary({"--headless", "--script", bad, "--prefs", prefs}, kConsoleAssets);
  expectOutput(r.out, "7\nerror: ~scene \"Nowhere\" is not in the build list\nafter\n");
  EXPECT_EQ(r.status, 1);
}

TEST(NighthaulBinary, RefusesABusyStoreAndBadArguments) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string prefs = (dir.path() / "prefs.db").string();
  const auto script = writeScript(dir, "s.txt", "echo ran\n");
  {
    std::ostringstream messages;
    // Must stay alive while the program runs, since the held store is what makes it refuse. The
    // block ends before the argument cases, so those fail because of their arguments and not
    // because of a busy store.
    auto holder = SqlitePreferenceStore::open(prefs, messages);  // another instance holds it
    ASSERT_NE(holder, nullptr);
    RunResult r = runBinary({"--headless", "--script", script, "--prefs", prefs}, kConsoleAssets);
    // The script would have printed "ran", so empty output shows that the refusal came before any
    // command.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
  // Each row breaks one rule of the command line. All of them must end with status 2, which sets
  // them apart from the busy store above and from scripts with errors, both of which give 1.
  const std::vector<std::vector<std::string>> refused = {
      {"--render", "--prefs", prefs},                           // --render needs --headless
      {"--size", "1280", "--prefs", prefs},                     // not WIDTHxHEIGHT
      {"--size", "1280x20", "--prefs", prefs},                  // too small to play in
      {"--headless", "--bogus"},                                // unknown argument
      {"--headless", "--script"},                               // missing value
      {"--headless", "--memory-mb", "lots", "--prefs", prefs},  // not a number
      {"--headless", "--script", (dir.path() / "none.txt").string(), "--prefs", prefs},
      {"--headless", "--record", (dir.path() / "rec.txt").string(), "--prefs", prefs},
      {"--benchmark", "--record", (dir.path() / "rec.txt").string()},  // nothing to record
  };
  for (const auto& args : refused) {
    // Prints the argument list with a failure, as these rows have no label of their own.
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult r = runBinary(args, kConsoleAssets);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
  }
  // Two rows name this file for a recording; neither may create it before the arguments have been
  // checked.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "rec.txt")) << "a refused run left a file";
}

// --record without a display has no game in a window to record: it says so and exits with the
// no-window status, leaving no file behind.
TEST(NighthaulBinary, RecordingWithoutADisplayIsRefused) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string prefs = (dir.path() / "prefs.db").string();
  const std::string rec = (dir.path() / "rec.txt").string();
  // Written out because runBinary cannot remove variables. Without the two display variables no X
  // or Wayland session is found, and SDL_VIDEODRIVER is removed as well because it could select
  // another video driver on the machine running the test.
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
      "NIGHTHAUL_ASSETS='" +
      kConsoleAssets + "' '" NH_NIGHTHAUL_BIN "' --record '" + rec + "' --prefs '" + prefs +
      "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int raw = pclose(pipe);
  // The status 3 is separate from the 2 of bad arguments: the command line is valid here, and only
  // the window is missing.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 3) << out;
  EXPECT_NE(out.find("--record needs a window"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(rec));
}

TEST(NighthaulBinary, WithoutADisplayPlaysTheScriptHeadless) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string prefs = (dir.path() / "prefs.db").string();
  // The script has no boot or load line, so "get scene" answers "none"; starting without a window
  // does not load a scene by itself.
  const auto script = writeScript(dir, "s.txt", "echo ran\nget scene\n");
  // No X or Wayland display: the game says so (on stderr) and runs the commands without a window.
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER NIGHTHAUL_ASSETS='" + kConsoleAssets +
      "' '" NH_NIGHTHAUL_BIN "' --script '" + script + "' --prefs '" + prefs + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int raw = pclose(pipe);
  // Unlike a recording, a script can do without the window, so the missing display is a message
  // and not a failure.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  EXPECT_NE(out.find("nighthaul: no display"), std::string::npos) << out;
  // Searched for and not compared in full, since the notice about the display arrives through the
  // same pipe. The two lines must still follow each other directly.
  EXPECT_NE(out.find("ran\nnone\n"), std::string::npos) << out;
}

// What nighthaul says about its arguments and its files, on standard output and standard error
// together: each message once, naming what is wrong, without the whole usage text where the
// arguments were right.
TEST(NighthaulBinary, MessagesSayWhatIsWrongOnce) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string prefs = (dir.path() / "prefs.db").string();
  const auto script = writeScript(dir, "s.txt", "echo ran\n");
  // Never created, so the program's attempt to open it fails with the system's own "No such file
  // or directory".
  const std::string missing = (dir.path() / "none.txt").string();
  // One run of the program and what it must say. The status alone would not show whether the
  // message was useful, so the texts and the presence of the usage text are checked too.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string assets;
    int status;
    std::vector<std::string> said;  // each exactly once
    bool usage;                     // the usage text is printed
  } cases[] = {
      {"help lists its own option, the assets variable and the commands",
       {"--help"},
       kConsoleAssets,
       0,
       {"  --help ", "NIGHTHAUL_ASSETS=DIR", "boot load advance frames until call"},
       true},
      {"a missing script: why, and no usage",
       {"--headless", "--script", missing, "--prefs", prefs},
       kConsoleAssets,
       2,
       {"cannot read the script \"" + missing + "\": No such file or directory"},
       false},
      {"a folder as the script",
       {"--headless", "--script", dir.path().string(), "--prefs", prefs},
       kConsoleAssets,
       2,
       {"Is a directory"},
       false},
      {"two scripts",
       {"--headless", "--script", script, "--script", script, "--prefs", prefs},
       kConsoleAssets,
       2,
       {"--script is given twice"},
       true},
      {"an assets folder without a build list: its real path, once",
       {"--headless", "--script", script, "--prefs", prefs},
       dir.path().string() + "/nowhere",
       1,
       {dir.path().string() + "/nowhere/scenes/build.json: cannot be read", "ran"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument brings standard error in as well; a message printed on both streams would
    // then be found twice.
    const RunResult r = runBinary(c.args, c.assets, true);
    EXPECT_EQ(r.status, c.status) << r.out;
    for (const auto& text : c.said) {
      const auto at = r.out.find(text);
      EXPECT_NE(at, std::string::npos) << text << " not in:\n" << r.out;
      // Searching on from at + 1 makes sense only after a hit; from npos it would wrap round to 0.
      if (at != std::string::npos) {
        EXPECT_EQ(r.out.find(text, at + 1), std::string::npos) << text << " twice in:\n" << r.out;
      }
    }
    // Compares two truth values, so the usage text is required where the row says true and
    // forbidden where it says false.
    EXPECT_EQ(r.out.find("usage:") != std::string::npos, c.usage) << r.out;
  }
}

// Read from a terminal, the console says in one line that it reads commands and where they are
// listed; from a pipe it says nothing, so scripted runs print only their own lines.
TEST(NighthaulBinary, HintsAtTheCommandsOnlyOnATerminal) {
  // The test needs script(1) to obtain a terminal and is skipped, not failed, on a machine that
  // lacks it.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string prefs = (dir.path() / "prefs.db").string();
  // No --script is given, so the commands come from standard input, which is what the two runs
  // below vary: once a terminal, once a pipe.
  const std::string run = "'" NH_NIGHTHAUL_BIN "' --headless --prefs '" + prefs + "'";
  const std::string hint = "reading console commands from the terminal";
  // Like runBinary, but takes a whole shell line, because here the program sits in a pipeline or
  // inside another command. A failed start gives an empty string, which the checks below then
  // report.
  auto output = [](const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
  };
  // script(1) gives the program a terminal of its own.
  const std::string onTerminal = output("echo quit | script -qec \"" + run + "\" /dev/null 2>&1");
  const auto at = onTerminal.find(hint);
  EXPECT_NE(at, std::string::npos) << onTerminal;
  if (at != std::string::npos) {
    EXPECT_NE(onTerminal.find("--help lists them", at), std::string::npos) << onTerminal;
    // The hint may appear only once, and not again for each prompt or command.
    EXPECT_EQ(onTerminal.find(hint, at + 1), std::string::npos) << onTerminal;
  }
  const std::string piped = output("echo 'echo piped' | " + run + " 2>&1");
  // Compared in full: with a pipe as input, a single extra line on either stream would spoil the
  // output of scripted runs.
  EXPECT_EQ(piped, "piped\n");
}

const std::filesystem::path kExamples = NH_SOURCE_DIR "/examples";

// The example scripts' file names, in order; each is a test of its own so they run side by side.
std::vector<std::string> exampleScripts() {
  std::vector<std::string> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    // The expected outputs lie in the same folder with the ending .out, so the filter keeps them
    // from being run as scripts.
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order; sorting keeps the order of the tests the same on
  // every machine.
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// An empty folder would leave RunsCleanly with nothing to run, so this test says plainly that the
// scripts are missing.
TEST(NighthaulBinary, ExampleScriptsAreThere) {
  ASSERT_FALSE(exampleScripts().empty());
}

// Every example script runs without an error line: test-scene.txt against the console's test
// scene, all others against the game's scenes. Where examples/NAME.out exists, the script's output
// must be exactly that file: the examples double as regression tests of the game's behaviour.
// Each run gets a fresh preference store and a fixed device memory (6144 MB), so the output does
// not depend on the machine. After a deliberate change, regenerate the file from the build:
//   nighthaul --headless --script examples/NAME.txt --prefs FRESH.db --memory-mb 6144
//     > examples/NAME.out
class ExampleScript : public ::testing::TestWithParam<std::string> {};

// Every script must finish without errors, and one that has an .out file must also print exactly
// that text.
TEST_P(ExampleScript, RunsCleanly) {
  const std::string& name = GetParam();
  const std::filesystem::path script = kExamples / name;
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  // The console's own scenes serve the engine-only scripts.
  const bool console = name == "test-scene.txt" || name == "physics.txt";
  // Choosing the wrong folder would make the script's scene names unknown, so a new example for
  // the test scenes has to be added to the condition above.
  const std::string& assets = console ? kConsoleAssets : kGameAssets;
  RunResult r = runBinary({"--headless", "--script", script.string(), "--prefs",
                           (dir.path() / "prefs.db").string(), "--memory-mb", "6144"},
                          assets);
  // Looks for the text anywhere in the output, so an example must not echo "error:" itself.
  EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  auto expected = script;
  // For instance, examples/city-level3.txt becomes examples/city-level3.out.
  expected.replace_extension(".out");
  // An example without a recorded output has passed at this point; only its errors and status
  // count.
  if (!std::filesystem::exists(expected)) return;
  std::ifstream in(expected, std::ios::binary);
  const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // EXPECT_TRUE on the comparison, and not EXPECT_EQ, keeps a failure short: it prints the first
  // difference and a command to see the rest, where EXPECT_EQ would print both texts.
  EXPECT_TRUE(r.out == want) << expected.filename().string() << " does not match the output; "
                             << test::firstDifference(want, r.out)
                             << "\n(compare with: diff examples/" << expected.filename().string()
                             << " <(nighthaul --headless --script examples/" << name
                             << " --prefs FRESH.db --memory-mb 6144))";
}

// Named after the script: "city-level3.txt" runs as Examples/ExampleScript.RunsCleanly/city_level3.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleScript, ::testing::ValuesIn(exampleScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Drops the .txt ending, whose dot a test name could not contain.
                           std::string name = std::filesystem::path(info.param).stem().string();
                           for (char& c : name) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name. Names must also be unique, so two scripts such as a-b.txt and
                             // a_b.txt cannot both exist. The cast is needed because isalnum is
                             // undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The network handed to the engine in its config is the one the console is given: its words act
// on it, the engine reads the same object, and the engine's log takes its events.
TEST(ConsoleAds, WordsActOnTheNetworkGivenToTheEngine) {
  auto ads = std::make_unique<SimulatedAdNetwork>();
  // Taken before the pointer is moved away. Moving a unique_ptr hands over ownership but leaves
  // the object at its address, so the reference stays valid for as long as the engine keeps the
  // network.
  SimulatedAdNetwork& network = *ads;
  EngineConfig config = consoleTestScenesConfig();
  config.ads = std::move(ads);
  Engine engine(std::move(config));
  Console console(engine, network);
  // Compares addresses, so a copy with equal settings would not pass.
  EXPECT_EQ(&engine.adNetwork(), &network);

  std::istringstream in("set ads load-seconds 2\nset ads fill off\n");
  std::ostringstream out;
  EXPECT_EQ(console.run(in, out), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_DOUBLE_EQ(network.loadSeconds(), 2);
  EXPECT_FALSE(network.fill());
  // Called on the test's own reference and not through the engine; the event can reach the
  // engine's log only if the engine has connected its log to this network.
  network.initialize(nullptr);
  // Expects exactly one entry, so a network that was initialised twice or logged the event twice
  // would fail.
  EXPECT_EQ(engine.events().take("sdk-init"), (std::vector<std::string>{"sdk-init"}));
}

}  // namespace
}  // namespace nh
