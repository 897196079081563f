#include "app/Console.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/GameSetup.h"
#include "app/RigRecovery.h"
#include "backends/bullet/BulletPhysics.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Animator.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Button.h"
#include "platform/components/Camera.h"
#include "platform/components/Collider.h"
#include "platform/components/ConfigurableJoint.h"
#include "platform/components/CutscenePlayer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/Route.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/ChaseCamera.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/kits/VehicleController.h"
#include "platform/services/Device.h"

namespace nh {

namespace {

// A command that cannot run; its message becomes the "error: ..." line.
struct CommandError {
  std::string message;
};

[[noreturn]] void fail(std::string message) {
  throw CommandError{std::move(message)};
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string str(std::string_view s) {
  return std::string(s);
}

// "#" starts a comment at the start of the line or after a space, outside quotes; inside a word it
// belongs to a REF ("/Camera#AudioSource").
std::string_view stripComment(std::string_view line) {
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') inQuotes = !inQuotes;
    if (line[i] == '#' && !inQuotes && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

float number(std::string_view word, std::string_view what) {
  auto v = parseFloat(word);
  if (!v || !std::isfinite(*v)) fail(str(what) + " must be a number, not " + quote(word));
  return *v;
}

int integer(std::string_view word, std::string_view what) {
  auto v = parseInt(word);
  if (!v) fail(str(what) + " must be a whole number, not " + quote(word));
  return *v;
}

bool onOff(std::string_view word, std::string_view what) {
  if (word == "on") return true;
  if (word == "off") return false;
  fail(str(what) + " is on or off, not " + quote(word));
}

// "name" or "name[i]" (i -1 when absent).
std::pair<std::string_view, int> fieldRef(std::string_view ref) {
  auto open = ref.find('[');
  if (open == std::string_view::npos) {
    if (ref.empty() || ref.find(']') != std::string_view::npos) {
      fail("expected a field name, FIELD or FIELD[i], not " + quote(ref));
    }
    return {ref, -1};
  }
  auto index = parseInt(ref.substr(open + 1, ref.size() - open - 2));
  if (open == 0 || ref.back() != ']' || !index || *index < 0) {
    fail("expected FIELD[i] with i a whole number of 0 or more, not " + quote(ref));
  }
  return {ref.substr(0, open), *index};
}

std::string vec3Text(Vec3 v) {
  return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}

template <class Info>
std::string namesOf(const std::vector<Info>& list) {
  std::string s;
  for (const auto& i : list) s += (s.empty() ? "" : ", ") + i.name;
  return s.empty() ? "none" : s;
}

// Child names in order, separated by spaces; a name with a space is quoted, as a REF part is.
std::string childNames(const SceneObject& o) {
  std::string names;
  for (const auto& c : o.children()) {
    if (c->destroyed()) continue;
    const std::string& n = c->name();
    const bool spaced = n.find_first_of(" \t") != std::string::npos;
    names += (names.empty() ? "" : " ") + (spaced ? quote(n) : n);
  }
  return names.empty() ? "none" : names;
}

std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

// Edits (insert, delete, replace) between two names, case ignored.
std::size_t editDistance(std::string_view a, std::string_view b) {
  const std::string x = lower(a), y = lower(b);
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// Bounds of the console's clock: a frame rate outside them, or one command of more frames, would
// run for minutes or years instead of a test's seconds.
constexpr double kMinFrameRate = 1;          // frames per second
constexpr double kMaxFrameRate = 1000;       // frames per second
constexpr long long kMaxFrames = 1'000'000;  // frames of one `advance` or `frames`
constexpr double kMaxFrameSeconds = 10;      // one `frame`: 500 physics steps

// The virtual axes the game reads and the values each takes.
struct AxisRange {
  std::string_view name;
  float low, high;
};
constexpr std::array<AxisRange, 4> kAxes{{
    {"Horizontal", -1, 1},
    {"Vertical", -1, 1},
    // Pointer movement in one frame; a drag across a large screen stays well inside.
    {"Mouse X", -1000, 1000},
    {"Handbrake", 0, 1},
}};

const AxisRange& axisRange(std::string_view name) {
  for (const auto& a : kAxes) {
    if (a.name == name) return a;
  }
  std::string names;
  for (const auto& a : kAxes) names += (names.empty() ? "" : ", ") + str(a.name);
  fail("no axis " + quote(name) + "; the axes: " + names);
}

void checkAxisValue(const AxisRange& axis, float v) {
  if (v < axis.low || v > axis.high) {
    fail(quote(axis.name) + " takes values from " + formatFloat(axis.low) + " to " +
         formatFloat(axis.high) + ", not " + formatFloat(v));
  }
}

// `command` is the command as typed; `frames` what it would run.
void checkFrames(double frames, const std::string& command, const std::string& how) {
  if (frames > static_cast<double>(kMaxFrames)) {
    const std::string count = frames < 1e12 ? std::to_string(static_cast<long long>(frames))
                                            : formatFloat(static_cast<float>(frames));
    fail(command + " is too long: " + how + count + " frames, and one command runs at most " +
         std::to_string(kMaxFrames) + " frames");
  }
}

constexpr std::string_view kKinds =
    "Camera, AudioListener, AudioSource, Animator, CutscenePlayer, WaypointFollower, Collider, "
    "MeshRenderer, SpriteRenderer, Rigidbody, Joint, Text, Button or a behaviour class name";

}  // namespace

// --- words -------------------------------------------------------------------------------------

// A command line split at spaces. A word in double quotes may hold spaces ("/Canvas/Play Button");
// the quotes are not part of the word. `rest(i)` is the raw text from word i to the end of the
// line. The text of `echo` is taken as it is, quotes and all.
class Console::Words {
 public:
  explicit Words(std::string_view line) : line_(line) {
    std::size_t i = 0;
    while (true) {
      while (i < line.size() && isSpace(line[i])) ++i;
      if (i >= line.size()) break;
      Word w{i, i, {}};
      const bool quotes = words_.empty() || words_.front().text != "echo";
      if (quotes && line[i] == '"') {
        auto close = line.find('"', i + 1);
        if (close == std::string_view::npos) fail("a quote \" is not closed");
        w.text = line.substr(i + 1, close - i - 1);
        i = close + 1;
        if (i < line.size() && !isSpace(line[i])) fail("a closing quote \" must end its word");
      } else {
        while (i < line.size() && !isSpace(line[i])) ++i;
        w.text = line.substr(w.begin, i - w.begin);
      }
      w.end = i;
      words_.push_back(w);
    }
  }
  std::size_t size() const { return words_.size(); }
  std::string_view operator[](std::size_t i) const {
    return i < words_.size() ? words_[i].text : std::string_view{};
  }
  // Raw text of words first..last.
  std::string_view span(std::size_t first, std::size_t last) const {
    if (first >= words_.size() || last < first) return {};
    return line_.substr(words_[first].begin, words_[last].end - words_[first].begin);
  }
  std::string_view rest(std::size_t first) const { return span(first, words_.size() - 1); }
  // A text argument from word `first` on: one (possibly quoted) word as it is, more words raw.
  std::string_view text(std::size_t first) const {
    return words_.size() == first + 1 ? words_[first].text : rest(first);
  }

 private:
  struct Word {
    std::size_t begin, end;  // raw extent in the line, quotes included
    std::string_view text;
  };
  std::string_view line_;
  std::vector<Word> words_;
};

// --- running -----------------------------------------------------------------------------------

Console::Console(Engine& engine, SimulatedAdNetwork& ads) : engine_(engine), ads_(ads) {
  // The console prints the engine's error lines itself, on standard output.
  engine_.events().setEchoErrors(false);
}

int Console::run(std::istream& in, std::ostream& out) {
  // Errors from before the first command (a build list that could not be read).
  errors_ += reportEngineErrors(out);
  out.flush();
  std::string line;
  while (!quit_ && std::getline(in, line)) execute(line, out);
  return errors_ > 0 ? 1 : 0;
}

bool Console::execute(std::string_view line, std::ostream& out) {
  int printed = 0;
  bool action = false;
  try {
    Words w(stripComment(line));
    if (w.size() > 0) action = dispatch(w, out);
  } catch (const CommandError& e) {
    out << "error: " << e.message << '\n';
    ++printed;
  }
  // Destroys and scene loads requested by the command take effect before the next one.
  if (action) engine_.flush();
  printed += reportEngineErrors(out);
  errors_ += printed;
  out.flush();
  return printed == 0;
}

int Console::reportEngineErrors(std::ostream& out) {
  EventLog& log = engine_.events();
  int printed = 0;
  if (const long long dropped = log.takeDropped("error"); dropped > 0) {
    out << "error: " << dropped
        << " earlier error line(s) were dropped (the event log keeps the last "
        << EventLog::kCapacity << " lines)\n";
    ++printed;
  }
  auto lines = log.take("error");
  for (const auto& l : lines) {
    out << "error: " << (l.size() > 6 ? std::string_view(l).substr(6) : "(no message)") << '\n';
  }
  return printed + static_cast<int>(lines.size());
}

const std::vector<Console::CommandEntry>& Console::commandTable() {
  static const std::vector<CommandEntry> kCommands{{
      {"boot", &Console::boot, true},
      {"load", &Console::load, true},
      {"advance", &Console::advance, true},
      {"frames", &Console::frames, true},
      {"until", &Console::until, true},
      {"call", &Console::call, true},
      {"click", &Console::click, true},
      {"press", &Console::press, true},
      {"release", &Console::release, true},
      {"enter", &Console::enter, true},
      {"stay", &Console::stay, true},
      {"exit", &Console::exit, true},
      {"set", &Console::set, true},
      {"delete", &Console::deletePref, true},
      {"echo", &Console::echo, false},
      {"quit", &Console::quit, false},
      {"get", &Console::get, false},
      {"events", &Console::events, false},
      {"screenshot", &Console::screenshot, false},
      {"close", &Console::close, false},
      {"recover", &Console::recover, true},
      // Last: the recorded session's word, rarely written by hand.
      {"frame", &Console::frame, true},
  }};
  return kCommands;
}

std::string Console::commandWords() {
  std::string words;
  for (const auto& c : commandTable()) words += (words.empty() ? "" : " ") + str(c.word);
  return words;
}

bool Console::dispatch(const Words& w, std::ostream& out) {
  for (const auto& c : commandTable()) {
    if (c.word == w[0]) {
      (this->*c.run)(w, out);
      return c.action;
    }
  }
  fail("unknown command " + quote(w[0]) + "; the commands are: " + commandWords() +
       " (docs/console.md)");
}

void Console::arity(const Words& w, std::size_t n, std::string_view usage) {
  if (w.size() != n) fail("usage: " + str(usage));
}

// --- actions -----------------------------------------------------------------------------------

void Console::boot(const Words& w, std::ostream&) {
  arity(w, 1, "boot");
  if (engine_.scenes().buildList().empty()) {
    fail("boot loads build index 0, and the build list " + buildListPath() + " has no scene");
  }
  engine_.loadSceneNow(0);  // a failure is logged by the engine and reported after the command
}

void Console::load(const Words& w, std::ostream&) {
  if (w.size() < 2) fail("usage: load NAME or load INDEX (a scene of the build list)");
  const std::string_view name = w.text(1);
  const auto& list = engine_.scenes().buildList();
  if (auto index = parseInt(name)) {
    if (*index >= 0 && static_cast<std::size_t>(*index) < list.size()) {
      engine_.loadSceneNow(*index);
      return;
    }
    fail("scene index " + str(name) + " is not in the build list " + buildListPath() +
         (list.empty() ? " (it lists no scene)"
                       : ": its indices are 0 to " + std::to_string(list.size() - 1)) +
         buildListHint({}));
  }
  const int index = engine_.scenes().buildIndexOf(name);
  if (index < 0) {
    fail("scene " + quote(name) + " is not in the build list " + buildListPath() +
         buildListHint(name));
  }
  engine_.loadSceneNow(index);
}

void Console::advance(const Words& w, std::ostream&) {
  arity(w, 2, "advance S (seconds)");
  const float s = number(w[1], "the seconds of advance");
  if (s < 0) fail("advance cannot go back in time: S must be 0 or more");
  checkFrames(
      std::ceil(static_cast<double>(s) * engine_.frameRate() - 1e-6), "advance " + str(w[1]),
      "at " + formatFloat(static_cast<float>(engine_.frameRate())) + " frames per second it is ");
  engine_.advance(s);
}

void Console::frames(const Words& w, std::ostream&) {
  arity(w, 2, "frames N");
  const int n = integer(w[1], "the frame count");
  if (n < 0) fail("frames needs a count of 0 or more");
  checkFrames(n, "frames " + str(w[1]), "it is ");
  engine_.runFrames(n);
}

void Console::frame(const Words& w, std::ostream&) {
  arity(w, 2, "frame SECONDS");
  // Read as a double: a recorded session gives each frame's time step in full precision.
  double s = 0;
  const std::string_view word = w[1];
  const auto res = std::from_chars(word.data(), word.data() + word.size(), s);
  if (res.ec != std::errc() || res.ptr != word.data() + word.size() || word.empty() ||
      !std::isfinite(s)) {
    fail("the seconds of frame must be a number, not " + quote(word));
  }
  if (s < 0 || s > kMaxFrameSeconds) {
    fail("frame runs one frame of 0 to " + formatFloat(kMaxFrameSeconds) + " seconds, not " +
         str(word));
  }
  engine_.runFrame(s);
}

void Console::until(const Words& w, std::ostream& out) {
  static constexpr std::string_view kUsage =
      "usage: until SECONDS QUERY... = VALUE (for example: until 10 scene = Garage)";
  std::size_t eq = 0;
  for (std::size_t i = 3; i < w.size() && eq == 0; ++i) {
    if (w[i] == "=") eq = i;
  }
  if (eq == 0 || eq + 1 >= w.size()) fail(str(kUsage));
  const float s = number(w[1], "the seconds of until");
  if (s < 0) fail("until cannot wait a negative time: SECONDS must be 0 or more");
  checkFrames(
      std::ceil(static_cast<double>(s) * engine_.frameRate() - 1e-6), "until " + str(w[1]),
      "at " + formatFloat(static_cast<float>(engine_.frameRate())) + " frames per second it is ");
  const std::string queryLine = "get " + str(w.span(2, eq - 1));
  const Words query(queryLine);
  const Query run = queryNamed(query[1]);
  if (!run)
    fail("until waits for a query; cannot get " + quote(query[1]) +
         "; get one of: " + queryWords());
  const std::string want = str(w.text(eq + 1));

  // A query that fails (an object not there yet) has not reached the value.
  std::string last;
  auto reached = [&] {
    try {
      last = (this->*run)(query);
      return last == want;
    } catch (const CommandError& e) {
      last = "error: " + e.message;
      return false;
    }
  };
  // The frames `advance SECONDS` would run, so a frozen game time cannot hold the wait forever.
  const auto frames = std::max(
      0LL, static_cast<long long>(std::ceil(static_cast<double>(s) * engine_.frameRate() - 1e-6)));
  for (long long i = 0; i <= frames; ++i) {
    if (i > 0) engine_.runFrame();
    if (reached()) {
      out << formatFloat(static_cast<float>(static_cast<double>(i) / engine_.frameRate())) << '\n';
      return;
    }
  }
  fail(
      "until: after " + str(w[1]) + " s, " + queryLine +
      (last.starts_with("error: ") ? " fails (" + last.substr(7) + ")" : " prints " + quote(last)) +
      ", not " + quote(want));
}

void Console::call(const Words& w, std::ostream&) {
  if (w.size() < 3) fail("usage: call TARGET OPERATION [ARG] (TARGET is Class or REF#Class)");
  Component& c = target(w[1]);
  const ClassInfo* info = engine_.registry().find(c.className());
  if (!info) fail("the component at " + quote(w[1]) + " is of no registered class");
  const std::string_view name = w[2];
  const std::string full = info->name + "." + str(name);
  if (const OpInfo* op = info->op(name)) {
    OpArg arg;
    arg.kind = op->arg;
    switch (op->arg) {
      case ArgKind::None:
        if (w.size() > 3) fail(full + " takes no argument");
        break;
      case ArgKind::Int:
        if (w.size() != 4)
          fail(full + " takes one whole-number argument: call TARGET " + str(name) + " N");
        arg.i = integer(w[3], "the argument of " + full);
        break;
      case ArgKind::String:
        if (w.size() < 4) fail(full + " takes a text argument: call TARGET " + str(name) + " TEXT");
        arg.s = str(w.text(3));
        break;
    }
    op->call(c, arg);
    return;
  }
  if (info->sequence(name)) {
    if (w.size() > 3) fail("the sequence " + full + " takes no argument");
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) fail(full + " is a sequence of a component that is not a behaviour");
    b->startSequence(name);
    return;
  }
  fail(info->name + " has no operation or sequence " + quote(name) +
       "; its operations: " + namesOf(info->ops) + "; its sequences: " + namesOf(info->sequences));
}

void Console::useButton(const Words& w, int use) {
  static constexpr std::array<std::string_view, 3> kVerbs{"click", "press", "release"};
  const auto verb = kVerbs[static_cast<std::size_t>(use)];
  Ref ref = single(w, str(verb) + " REF");
  Button& button = as<Button>(ref, "Button");
  const std::string path = ref.object->path();
  // The button's own rule decides; the console only says why it refused.
  const bool used = use == 0   ? button.pointerClick()
                    : use == 1 ? button.pointerPress()
                               : button.pointerRelease();
  if (used) return;
  if (!ref.object->activeInHierarchy()) {
    const SceneObject* off = ref.object;
    while (off && off->activeSelf()) off = off->parent();
    const std::string why = !off                ? "its scene is not running"
                            : off == ref.object ? "it is inactive itself"
                                                : "its ancestor " + off->path() + " is inactive";
    fail("cannot " + str(verb) + " the button " + path +
         ": it is not on screen, not yet or not any more (" + why + ")");
  }
  fail("cannot " + str(verb) + " the button " + path + ": it is not selectable");
}

void Console::click(const Words& w, std::ostream&) {
  useButton(w, 0);
}
void Console::press(const Words& w, std::ostream&) {
  useButton(w, 1);
}
void Console::release(const Words& w, std::ostream&) {
  useButton(w, 2);
}

void Console::trigger(const Words& w, int phase) {
  static constexpr std::array<std::string_view, 3> kVerbs{"enter", "stay", "exit"};
  const auto verb = str(kVerbs[static_cast<std::size_t>(phase)]);
  if (w.size() < 2 || w.size() > 3) fail("usage: " + verb + " VOLUME [OBJECT]");
  SceneObject* volume = resolve(w[1], Lookup::TagVolume).object;
  SceneObject* other = nullptr;
  if (w.size() == 3) {
    other = resolve(w[2], Lookup::Required).object;
  } else {
    other = selectedTruck(engine_);
    if (!other) {
      fail("there is no selected truck to " + verb + " " + quote(w[1]) +
           "; name the object: " + verb + " VOLUME OBJECT");
    }
  }
  for (SceneObject* o : {volume, other}) {
    if (!o->get<Collider>()) {
      fail(o->path() + " has no collider; trigger events pass between two objects with colliders");
    }
  }
  if (volume == other) fail("the volume and the object are the same object " + other->path());
  if (phase == 0) {
    engine_.triggerEnter(*volume, *other);
  } else if (phase == 1) {
    engine_.triggerStay(*volume, *other);
  } else {
    engine_.triggerExit(*volume, *other);
  }
}

void Console::enter(const Words& w, std::ostream&) {
  trigger(w, 0);
}
void Console::stay(const Words& w, std::ostream&) {
  trigger(w, 1);
}
void Console::exit(const Words& w, std::ostream&) {
  trigger(w, 2);
}

void Console::deletePref(const Words& w, std::ostream&) {
  if (w.size() != 3 || w[1] != "pref") fail("usage: delete pref KEY");
  engine_.prefs().deleteKey(w[2]);
}

void Console::echo(const Words& w, std::ostream& out) {
  out << w.rest(1) << '\n';
}

void Console::close(const Words& w, std::ostream&) {
  if (w.size() != 2 || w[1] != "ad") fail("usage: close ad");
  // Without a window no ad panel shows (headless runs never wait for ads): a recorded session
  // replays there too.
  if (!adCloser_) return;
  if (auto problem = adCloser_(); !problem.empty()) fail(problem);
}

void Console::recover(const Words& w, std::ostream&) {
  arity(w, 1, "recover");
  if (auto problem = RigRecovery::recover(engine_); !problem.empty()) fail(problem);
}

void Console::screenshot(const Words& w, std::ostream&) {
  arity(w, 2, "screenshot FILE");
  if (!screenshot_) {
    fail("screenshot needs a window: run nighthaul with a window or nighthaul --headless --render");
  }
  if (auto problem = screenshot_(std::string(w.text(1))); !problem.empty()) fail(problem);
}

void Console::quit(const Words& w, std::ostream&) {
  arity(w, 1, "quit");
  quit_ = true;
}

void Console::events(const Words& w, std::ostream& out) {
  if (w.size() > 2) fail("usage: events or events KIND");
  EventLog& log = engine_.events();
  if (w.size() == 2 && !log.isKind(w[1])) {
    std::string kinds;
    for (auto k : EventLog::kKinds) kinds += (kinds.empty() ? "" : " ") + str(k);
    fail("no event kind " + quote(w[1]) + "; the kinds: " + kinds);
  }
  // Lines dropped at the log's capacity since the last look are counted, not hidden.
  if (const long long dropped = log.takeDropped(w[1]); dropped > 0) {
    out << "events-dropped " << dropped << '\n';
  }
  for (const auto& e : log.take(w[1])) out << e << '\n';
}

// --- setters -----------------------------------------------------------------------------------

void Console::set(const Words& w, std::ostream&) {
  struct Entry {
    std::string_view word;
    Setter run;
  };
  static constexpr std::array<Entry, 13> kSetters{{
      {"pref", &Console::setPref},
      {"pref-string", &Console::setPrefString},
      {"static", &Console::setStatic},
      {"memory-mb", &Console::setMemory},
      {"speed", &Console::setSpeed},
      {"indicator", &Console::setIndicator},
      {"axis", &Console::setAxis},
      {"pointer", &Console::setPointer},
      {"mouse-x", &Console::setMouseX},
      {"ads", &Console::setAds},
      {"frame-rate", &Console::setFrameRate},
      {"position", &Console::setPosition},
      {"rotation", &Console::setRotation},
  }};
  for (const auto& s : kSetters) {
    if (s.word == w[1]) {
      (this->*s.run)(w);
      return;
    }
  }
  std::string words;
  for (const auto& s : kSetters) words += (words.empty() ? "" : " ") + str(s.word);
  fail((w.size() < 2 ? "set needs what to set" : "cannot set " + quote(w[1])) +
       "; set one of: " + words);
}

void Console::setPref(const Words& w) {
  arity(w, 4, "set pref KEY INT");
  engine_.prefs().setInt(w[2], integer(w[3], "the value of pref " + str(w[2])));
}

void Console::setPrefString(const Words& w) {
  if (w.size() < 4) fail("usage: set pref-string KEY TEXT (\"\" for an empty text)");
  engine_.prefs().setString(w[2], w.text(3));
}

void Console::setStatic(const Words& w) {
  arity(w, 4, "set static Class.NAME VALUE");
  const StaticInfo* s = engine_.registry().findStatic(w[2]);
  if (!s)
    fail("no static " + quote(w[2]) + "; the statics: " + namesOf(engine_.registry().statics()));
  if (!s->set(w[3])) fail(quote(w[3]) + " is not a value that " + s->name + " can be set to");
}

void Console::setMemory(const Words& w) {
  arity(w, 3, "set memory-mb N");
  const int mb = integer(w[2], "the memory size");
  if (mb <= 0) fail("the memory size must be more than 0 MB");
  engine_.device().setMemoryOverrideMB(mb);
}

void Console::setSpeed(const Words& w) {
  arity(w, 3, "set speed KMH or set speed auto");
  VehicleController& vc = selectedController();
  if (w[2] == "auto") {
    vc.setSpeedOverride(std::nullopt);
    return;
  }
  const float kmh = number(w[2], "the speed");
  if (kmh < 0) fail("the speed is 0 km/h or more");
  vc.setSpeedOverride(kmh);
}

void Console::place(SceneObject& o, Vec3 position, Quat rotation) {
  engine_.physics().teleport(o, position, rotation);
  // At rest where it was put: the body the object belongs to and every body coupled to it.
  const Collider* col = o.get<Collider>();
  Rigidbody* body = o.get<Rigidbody>();
  if (!body && col) body = PhysicsWorld::owningBody(*col);
  if (!body) return;
  std::vector<Rigidbody*> still{body};
  if (auto* joint = body->object()->get<ConfigurableJoint>(); joint && joint->connectedBody)
    still.push_back(joint->connectedBody);
  engine_.activeScene()->forEachObject([&](SceneObject& each) {
    if (auto* joint = each.get<ConfigurableJoint>(); joint && joint->connectedBody == body) {
      if (auto* trailer = each.get<Rigidbody>()) still.push_back(trailer);
    }
  });
  for (Rigidbody* b : still) {
    engine_.physics().setVelocity(*b, {});
    b->angularVelocity = {};
  }
}

void Console::setPosition(const Words& w) {
  arity(w, 6, "set position REF X Y Z");
  SceneObject& o = *resolve(w[2], Lookup::Required).object;
  const Vec3 p{number(w[3], "X"), number(w[4], "Y"), number(w[5], "Z")};
  place(o, p, o.rotation());
}

void Console::setRotation(const Words& w) {
  arity(w, 7, "set rotation REF W X Y Z");
  SceneObject& o = *resolve(w[2], Lookup::Required).object;
  const Quat q{number(w[3], "W"), number(w[4], "X"), number(w[5], "Y"), number(w[6], "Z")};
  if (q.length() == 0) fail("the rotation W X Y Z is all zero");
  place(o, o.position(), q.normalized());
}

void Console::setIndicator(const Words& w) {
  arity(w, 3, "set indicator off|left|right|both");
  static constexpr std::array<Indicator, 4> kAll{Indicator::Off, Indicator::Left, Indicator::Right,
                                                 Indicator::Both};
  for (Indicator i : kAll) {
    if (w[2] == indicatorName(i)) {
      selectedController().setIndicator(i);
      return;
    }
  }
  fail("the indicator is off, left, right or both, not " + quote(w[2]));
}

void Console::setAxis(const Words& w) {
  if (w.size() < 4) fail("usage: set axis NAME VALUE (for example set axis Horizontal -1)");
  const std::size_t last = w.size() - 1;
  const std::string_view name = last == 3 ? w[2] : w.span(2, last - 1);
  const AxisRange& axis = axisRange(name);
  const float v = number(w[last], "the axis value");
  checkAxisValue(axis, v);
  engine_.input().setAxis(str(name), v);
}

void Console::setPointer(const Words& w) {
  arity(w, 3, "set pointer down|held|up");
  if (w[2] == "down") {
    engine_.input().setPointer(Input::Pointer::Down);
  } else if (w[2] == "held") {
    engine_.input().setPointer(Input::Pointer::Held);
  } else if (w[2] == "up") {
    engine_.input().setPointer(Input::Pointer::Up);
  } else {
    fail("the pointer is down, held or up, not " + quote(w[2]));
  }
}

void Console::setMouseX(const Words& w) {
  arity(w, 3, "set mouse-x VALUE");
  const float v = number(w[2], "the Mouse X value");
  checkAxisValue(axisRange("Mouse X"), v);
  engine_.input().setAxis("Mouse X", v);
}

void Console::setAds(const Words& w) {
  if (w.size() == 4 && w[2] == "load-seconds") {
    const float s = number(w[3], "the ad load time");
    if (s < 0) fail("the ad load time is 0 seconds or more");
    ads_.setLoadSeconds(s);
  } else if (w.size() == 4 && w[2] == "fill") {
    ads_.setFill(onOff(w[3], "ad fill"));
  } else if (w.size() == 4 && w[2] == "pacing") {
    const float s = number(w[3], "the interstitial pacing");
    if (s < 0) fail("the interstitial pacing is 0 seconds or more");
    ads_.setInterstitialPacing(s);
  } else {
    fail("usage: set ads load-seconds S, set ads fill on|off or set ads pacing S");
  }
}

void Console::setFrameRate(const Words& w) {
  arity(w, 3, "set frame-rate N (frames per second)");
  const float fps = number(w[2], "the frame rate");
  if (fps < kMinFrameRate || fps > kMaxFrameRate) {
    fail("the frame rate is from " + formatFloat(kMinFrameRate) + " to " +
         formatFloat(kMaxFrameRate) + " frames per second, not " + quote(w[2]));
  }
  engine_.setFrameRate(fps);
}

// --- queries -----------------------------------------------------------------------------------

const std::vector<Console::QueryEntry>& Console::queryTable() {
  static const std::vector<QueryEntry> kQueries{{
      {"pref", &Console::getPref},
      {"pref-string", &Console::getPrefString},
      {"has-pref", &Console::getHasPref},
      {"static", &Console::getStatic},
      {"field", &Console::getField},
      {"scene", &Console::getScene},
      {"scene-index", &Console::getSceneIndex},
      {"timescale", &Console::getTimescale},
      {"time", &Console::getTime},
      {"listener-volume", &Console::getListenerVolume},
      {"quality", &Console::getQuality},
      {"memory-mb", &Console::getMemory},
      {"target-frame-rate", &Console::getTargetFrameRate},
      {"sleep-timeout", &Console::getSleepTimeout},
      {"control", &Console::getControl},
      {"indicator", &Console::getIndicator},
      {"chase-camera", &Console::getChaseCamera},
      {"route", &Console::getRoute},
      {"active", &Console::getActive},
      {"active-in-hierarchy", &Console::getActiveInHierarchy},
      {"exists", &Console::getExists},
      {"tag", &Console::getTag},
      {"position", &Console::getPosition},
      {"rotation", &Console::getRotation},
      {"drag", &Console::getDrag},
      {"kinematic", &Console::getKinematic},
      {"connected-body", &Console::getConnectedBody},
      {"speed", &Console::getSpeed},
      {"velocity", &Console::getVelocity},
      {"hitch-gap", &Console::getHitchGap},
      {"contacts", &Console::getContacts},
      {"grounded", &Console::getGrounded},
      {"text", &Console::getText},
      {"selectable", &Console::getSelectable},
      {"color", &Console::getColor},
      {"enabled", &Console::getEnabled},
      {"playing", &Console::getPlaying},
      {"clip", &Console::getClip},
      {"far-clip", &Console::getFarClip},
      {"anim-bool", &Console::getAnimBool},
      {"anim-state", &Console::getAnimState},
      {"children", &Console::getChildren},
      {"path", &Console::getPath},
  }};
  return kQueries;
}

Console::Query Console::queryNamed(std::string_view word) {
  for (const auto& q : queryTable()) {
    if (q.word == word) return q.run;
  }
  return nullptr;
}

std::string Console::queryWords() {
  std::string words;
  for (const auto& q : queryTable()) words += (words.empty() ? "" : " ") + str(q.word);
  return words;
}

void Console::get(const Words& w, std::ostream& out) {
  if (Query run = queryNamed(w[1]); run && w.size() >= 2) {
    out << (this->*run)(w) << '\n';
    return;
  }
  fail((w.size() < 2 ? "get needs what to get" : "cannot get " + quote(w[1])) +
       "; get one of: " + queryWords());
}

std::string Console::getPref(const Words& w) {
  arity(w, 3, "get pref KEY");
  return std::to_string(engine_.prefs().getInt(w[2]));
}

std::string Console::getPrefString(const Words& w) {
  arity(w, 3, "get pref-string KEY");
  return engine_.prefs().getString(w[2]);
}

std::string Console::getHasPref(const Words& w) {
  arity(w, 3, "get has-pref KEY");
  return formatBool(engine_.prefs().hasKey(w[2]));
}

std::string Console::getStatic(const Words& w) {
  arity(w, 3, "get static Class.NAME");
  const StaticInfo* s = engine_.registry().findStatic(w[2]);
  if (!s)
    fail("no static " + quote(w[2]) + "; the statics: " + namesOf(engine_.registry().statics()));
  return s->get();
}

std::string Console::getField(const Words& w) {
  arity(w, 3, "get field TARGET.FIELD or TARGET.FIELD[i] (TARGET is Class or REF#Class)");
  const std::string_view ref = w[2];
  const auto dot = ref.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    fail("usage: get field TARGET.FIELD or TARGET.FIELD[i] (TARGET is Class or REF#Class)");
  }
  Component& c = target(ref.substr(0, dot));
  const auto [name, index] = fieldRef(ref.substr(dot + 1));
  const ClassInfo* info = engine_.registry().find(c.className());
  const FieldInfo* f = info ? info->field(name) : nullptr;
  if (!f) {
    fail(c.className() + " has no field " + quote(name) +
         "; its fields: " + (info ? namesOf(info->fields) : "none"));
  }
  const std::string full = info->name + "." + str(name);
  const std::size_t size = f->size(c);
  if (f->isArray && index < 0) {
    fail(full + " is an array of " + std::to_string(size) + "; give an element: " + full + "[i]");
  }
  if (!f->isArray && index >= 0) fail(full + " is not an array; write it without [i]");
  auto value = f->format(c, index);
  if (!value) {
    fail(full + "[" + std::to_string(index) + "] is out of range: it has " + std::to_string(size) +
         " elements");
  }
  return *value;
}

std::string Console::getScene(const Words& w) {
  arity(w, 2, "get scene");
  const std::string name = engine_.scenes().activeName();
  return name.empty() ? "none" : name;
}

std::string Console::getSceneIndex(const Words& w) {
  arity(w, 2, "get scene-index");
  return std::to_string(engine_.scenes().activeBuildIndex());
}

std::string Console::getTimescale(const Words& w) {
  arity(w, 2, "get timescale");
  return formatFloat(static_cast<float>(engine_.time().timeScale));
}

std::string Console::getTime(const Words& w) {
  arity(w, 2, "get time");
  return formatFloat(static_cast<float>(engine_.time().time));
}

std::string Console::getListenerVolume(const Words& w) {
  arity(w, 2, "get listener-volume");
  return formatFloat(engine_.listenerVolume());
}

std::string Console::getQuality(const Words& w) {
  arity(w, 2, "get quality");
  return std::to_string(engine_.device().qualityLevel());
}

std::string Console::getMemory(const Words& w) {
  arity(w, 2, "get memory-mb");
  return std::to_string(engine_.device().memoryMB());
}

std::string Console::getTargetFrameRate(const Words& w) {
  arity(w, 2, "get target-frame-rate");
  return std::to_string(engine_.device().targetFrameRate());
}

std::string Console::getSleepTimeout(const Words& w) {
  arity(w, 2, "get sleep-timeout");
  const int t = engine_.device().sleepTimeout();
  if (t == Device::kSleepNever) return "never";
  if (t == Device::kSleepSystemSetting) return "system";
  return std::to_string(t);
}

std::string Console::getControl(const Words& w) {
  arity(w, 2, "get control");
  return engine_.vehicles().mobileControl() == VehicleKit::Control::Wheel ? "wheel" : "buttons";
}

std::string Console::getIndicator(const Words& w) {
  arity(w, 2, "get indicator");
  return indicatorName(selectedController().indicator());
}

std::string Console::getChaseCamera(const Words& w) {
  arity(w, 2, "get chase-camera");
  ChaseCamera* rig = nullptr;
  if (Scene* scene = engine_.activeScene()) {
    scene->forEachObject([&rig](SceneObject& o) {
      if (!rig && !o.destroyed()) rig = o.get<ChaseCamera>();
    });
  }
  if (!rig) fail("the active scene has no ChaseCamera");
  return formatFloat(rig->distance) + " " + formatFloat(rig->height);
}

std::string Console::getRoute(const Words& w) {
  arity(w, 2, "get route");
  Scene* scene = engine_.activeScene();
  const Route* route = scene ? Route::firstActive(*scene, engine_.prefs()) : nullptr;
  if (!route) return "none";
  std::string out;
  for (const Vec3& p : route->points) {
    if (!out.empty()) out += ' ';
    out += formatFloat(p.x) + " " + formatFloat(p.z);  // metres on the ground
  }
  return out;
}

std::string Console::getActive(const Words& w) {
  return formatBool(single(w, "get active REF").object->activeSelf());
}

std::string Console::getActiveInHierarchy(const Words& w) {
  return formatBool(single(w, "get active-in-hierarchy REF").object->activeInHierarchy());
}

std::string Console::getExists(const Words& w) {
  arity(w, 3, "get exists REF");
  return formatBool(resolve(w[2], Lookup::MayBeMissing).object != nullptr);
}

std::string Console::getTag(const Words& w) {
  return single(w, "get tag REF").object->tag();
}

std::string Console::getPosition(const Words& w) {
  return vec3Text(single(w, "get position REF").object->position());
}

std::string Console::getRotation(const Words& w) {
  const Quat q = single(w, "get rotation REF").object->rotation();
  return formatFloat(q.w) + " " + formatFloat(q.x) + " " + formatFloat(q.y) + " " +
         formatFloat(q.z);
}

std::string Console::getDrag(const Words& w) {
  return formatFloat(as<Rigidbody>(single(w, "get drag REF"), "Rigidbody").drag);
}

std::string Console::getKinematic(const Words& w) {
  return formatBool(as<Rigidbody>(single(w, "get kinematic REF"), "Rigidbody").isKinematic);
}

std::string Console::getConnectedBody(const Words& w) {
  const auto& joint = as<ConfigurableJoint>(single(w, "get connected-body REF"), "Joint");
  const Rigidbody* body = joint.connectedBody;
  return body && body->object() ? body->object()->path() : "none";
}

std::string Console::getSpeed(const Words& w) {
  arity(w, 2, "get speed");
  return formatFloat(selectedController().speedKmh());
}

namespace {
// The body an object belongs to: its own, or its nearest ancestor's; null for none.
Rigidbody* bodyOf(const SceneObject& o) {
  for (const SceneObject* at = &o; at; at = at->parent()) {
    if (auto* b = at->get<Rigidbody>()) return b;
  }
  return nullptr;
}
}  // namespace

std::string Console::getVelocity(const Words& w) {
  const Ref ref = single(w, "get velocity REF");
  const Rigidbody* body = bodyOf(*ref.object);
  if (!body) fail(ref.object->path() + " belongs to no body (no Rigidbody on it or above it)");
  return vec3Text(engine_.physics().velocity(*body));
}

std::string Console::getHitchGap(const Words& w) {
  const auto& joint = as<ConfigurableJoint>(single(w, "get hitch-gap REF"), "Joint");
  if (!joint.connectedBody || !joint.connectedBody->object()) return "none";
  const SceneObject& a = *joint.object();
  const SceneObject& b = *joint.connectedBody->object();
  const Vec3 pa = a.position() + a.rotation().rotate(joint.anchor);
  const Vec3 pb = b.position() + b.rotation().rotate(joint.connectedAnchor);
  return formatFloat(Vec3::distance(pa, pb));
}

std::string Console::getContacts(const Words& w) {
  const Ref ref = single(w, "get contacts REF");
  const Rigidbody* body = bodyOf(*ref.object);
  if (!body) fail(ref.object->path() + " belongs to no body (no Rigidbody on it or above it)");
  std::vector<SceneObject*> volumes;
  for (const ColliderPair& p : engine_.physics().overlaps()) {
    if (!p.volume || !p.other || PhysicsWorld::owningBody(*p.other) != body) continue;
    if (std::find(volumes.begin(), volumes.end(), p.volume->object()) == volumes.end())
      volumes.push_back(p.volume->object());
  }
  if (volumes.empty()) return "none";
  std::string text;
  for (SceneObject* v : volumes) text += (text.empty() ? "" : " ") + v->path();
  return text;
}

std::string Console::getGrounded(const Words& w) {
  const Ref ref = single(w, "get grounded REF");
  const auto* world = dynamic_cast<const BulletPhysics*>(&engine_.physics());
  const int wheels = world ? world->groundedWheels(*ref.object) : -1;
  if (wheels < 0) fail(ref.object->path() + " carries no vehicle (no wheels in the physics world)");
  return std::to_string(wheels);
}

std::string Console::getText(const Words& w) {
  return as<Text>(single(w, "get text REF"), "Text").text;
}

std::string Console::getSelectable(const Words& w) {
  return formatBool(as<Button>(single(w, "get selectable REF"), "Button").selectable);
}

std::string Console::getColor(const Words& w) {
  const Color c = as<SpriteRenderer>(single(w, "get color REF"), "SpriteRenderer").color;
  return formatFloat(c.r) + " " + formatFloat(c.g) + " " + formatFloat(c.b) + " " +
         formatFloat(c.a);
}

std::string Console::getEnabled(const Words& w) {
  Ref ref = single(w, "get enabled REF#Kind");
  if (!ref.component)
    fail("name the component: get enabled " + str(w[2]) + "#Kind (" + str(kKinds) + ")");
  return formatBool(ref.component->enabled());
}

std::string Console::getPlaying(const Words& w) {
  Ref ref = single(w, "get playing REF");
  if (auto* cutscene = dynamic_cast<CutscenePlayer*>(ref.component)) {
    return formatBool(cutscene->playing());
  }
  return formatBool(as<AudioSource>(ref, "AudioSource").isPlaying());
}

std::string Console::getClip(const Words& w) {
  const auto& clip = as<AudioSource>(single(w, "get clip REF"), "AudioSource").clip;
  return clip.name.empty() ? "none" : clip.name;
}

std::string Console::getFarClip(const Words& w) {
  return formatFloat(as<Camera>(single(w, "get far-clip REF"), "Camera").farClip);
}

std::string Console::getAnimBool(const Words& w) {
  if (w.size() < 4) fail("usage: get anim-bool REF PARAM");
  Ref ref = resolve(w[2], Lookup::Required);
  return formatBool(as<Animator>(ref, "Animator").getBool(str(w.text(3))));
}

std::string Console::getAnimState(const Words& w) {
  const auto& animator = as<Animator>(single(w, "get anim-state REF"), "Animator");
  return animator.states.list.empty() ? "none" : animator.stateName();
}

std::string Console::getChildren(const Words& w) {
  return childNames(*single(w, "get children REF").object);
}

std::string Console::getPath(const Words& w) {
  return single(w, "get path REF").object->path();
}

// --- references --------------------------------------------------------------------------------

Console::Ref Console::single(const Words& w, std::string_view usage) {
  arity(w, usage.starts_with("get ") ? 3 : 2, usage);
  return resolve(w[w.size() - 1], Lookup::Required);
}

Console::Ref Console::resolve(std::string_view text, Lookup lookup) {
  const bool required = lookup != Lookup::MayBeMissing;
  const std::string whole(text);
  auto missing = [required](std::string message) -> Ref {
    if (required) fail(std::move(message));
    return {};
  };
  std::string_view kind;
  if (auto hash = text.find('#'); hash != std::string_view::npos) {
    kind = text.substr(hash + 1);
    text = text.substr(0, hash);
    if (kind.empty() || kind.find_first_of("#/") != std::string_view::npos) {
      fail("a REF ends in at most one #Kind (" + str(kKinds) + "), not " + quote(whole));
    }
  }
  if (text.empty()) {
    fail("a REF is Class, Class.field, Class.field[i], /Root/Child or tag:TAG, not " +
         quote(whole));
  }
  Ref ref;
  std::string_view suffix;  // "/N" or "/Name" parts after a class or tag start
  if (text.front() == '/') {
    ref.object = findObject(text);
    if (!ref.object) {
      if (!required) return {};
      fail("no object at " + str(text) + " in the active scene or among the surviving objects" +
           nearestHint(text));
    }
  } else if (text.starts_with("tag:")) {
    const auto slash = text.find('/');
    const std::string_view tag =
        text.substr(4, slash == std::string_view::npos ? slash : slash - 4);
    if (slash != std::string_view::npos) suffix = text.substr(slash);
    if (tag.empty()) fail("tag: needs a tag, for example tag:Finish");
    ref.object = findTagged(tag);
    if (!ref.object && lookup == Lookup::TagVolume && suffix.empty()) ref.object = tagVolume(tag);
    if (!ref.object) {
      return missing(
          "no object of the active scene that is active in the hierarchy carries the "
          "tag " +
          quote(tag));
    }
  } else {
    const auto slash = text.find('/');
    ref = resolveClass(text.substr(0, slash), required);
    if (!ref.object) return {};
    if (slash != std::string_view::npos) suffix = text.substr(slash);
  }
  while (!suffix.empty()) {
    if (ref.object->destroyed()) return missing(ref.object->path() + " has been destroyed");
    suffix.remove_prefix(1);
    const auto slash = suffix.find('/');
    const std::string_view part = suffix.substr(0, slash);
    suffix = slash == std::string_view::npos ? std::string_view{} : suffix.substr(slash);
    if (part.empty()) fail("an empty child name in " + quote(whole) + "; write /N or /Name");
    SceneObject* child = ref.object->findChild(part);
    if (!child) {
      if (auto i = parseInt(part); i && *i >= 0)
        child = ref.object->child(static_cast<std::size_t>(*i));
    }
    if (!child) {
      if (!required) return {};
      fail(ref.object->path() + " has no child " + quote(part) +
           "; its children: " + childNames(*ref.object));
    }
    ref.object = child;
    ref.component = nullptr;
  }
  if (ref.object->destroyed()) return missing(ref.object->path() + " has been destroyed");
  if (!kind.empty()) {
    ref.component = componentOf(*ref.object, kind);
    ref.kindNamed = true;
    if (!ref.component) return missing(ref.object->path() + " carries no " + str(kind));
  }
  return ref;
}

Console::Ref Console::resolveClass(std::string_view text, bool required) {
  const auto dot = text.find('.');
  const std::string_view className = text.substr(0, dot);
  const ClassInfo* info = engine_.registry().find(className);
  if (!info) {
    fail("unknown class " + quote(className) +
         "; a REF is Class, Class.field, Class.field[i], /Root/Child or tag:TAG");
  }
  if (!info->isBehaviour) {
    fail(str(className) + " is not a behaviour; name the object that carries it: /Path#" +
         str(className));
  }
  Behaviour* b = findBehaviour(className, required);
  if (!b) return {};
  Ref ref{b->object(), b, false};
  if (dot == std::string_view::npos) return ref;

  const auto [name, index] = fieldRef(text.substr(dot + 1));
  const std::string full = info->name + "." + str(name);
  const FieldInfo* f = info->field(name);
  if (!f)
    fail(info->name + " has no field " + quote(name) + "; its fields: " + namesOf(info->fields));
  if (!f->target)
    fail(full + " holds a " + f->type + ", not a reference to an object or component");
  if (f->isArray && index < 0) {
    fail(full + " is an array of " + std::to_string(f->size(*b)) + "; give an element: " + full +
         "[i]");
  }
  if (!f->isArray && index >= 0) fail(full + " is not an array; write it without [i]");
  const int at = index < 0 ? 0 : index;
  if (static_cast<std::size_t>(at) >= f->size(*b)) {
    if (required) {
      fail(full + "[" + std::to_string(at) + "] is out of range: it has " +
           std::to_string(f->size(*b)) + " elements");
    }
    return {};
  }
  SceneObject* o = f->target(*b, at);
  if (!o) {
    if (required)
      fail(full + (index < 0 ? "" : "[" + std::to_string(at) + "]") + " refers to nothing");
    return {};
  }
  return Ref{o, nullptr, false};
}

Behaviour* Console::findBehaviour(std::string_view className, bool required) {
  if (className == "Player" || className == "Player_Park") {
    SceneObject* truck = selectedTruck(engine_);
    if (!truck) {
      if (required) fail(str(className) + " is the one on the selected truck, and there is none");
      return nullptr;
    }
    auto* b = dynamic_cast<Behaviour*>(truck->getByClass(className));
    if (!b && required)
      fail("the selected truck " + truck->path() + " carries no " + str(className));
    return b;
  }
  for (Behaviour* b : engine_.behaviours()) {
    if (b->className() == className && b->object() && !b->object()->destroyed()) return b;
  }
  if (required) {
    fail("no " + str(className) +
         " behaviour is alive in the active scene or among the surviving objects");
  }
  return nullptr;
}

SceneObject* Console::findObject(std::string_view path) const {
  SceneObject* o = engine_.activeScene() ? engine_.activeScene()->find(path) : nullptr;
  if (!o || o->destroyed()) o = engine_.survivors().find(path);
  return o && !o->destroyed() ? o : nullptr;
}

std::string Console::buildListPath() const {
  return engine_.scenes().buildListPath();
}

std::string Console::buildListHint(std::string_view name) const {
  const auto& list = engine_.scenes().buildList();
  if (list.empty()) return {};
  std::string names;
  const BuildEntry* closest = nullptr;
  std::size_t best = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    names += (i == 0 ? "" : ", ") + std::to_string(i) + " " + quote(list[i].name);
    const std::size_t d = editDistance(name, list[i].name);
    if (!closest || d < best) {
      closest = &list[i];
      best = d;
    }
  }
  return (name.empty() ? "; " : "; did you mean " + quote(closest->name) + "? ") +
         "the scenes, by build index: " + names;
}

std::string Console::nearestHint(std::string_view path) const {
  for (auto cut = path.rfind('/'); cut != std::string_view::npos && cut > 0;
       cut = path.rfind('/', cut - 1)) {
    if (const SceneObject* o = findObject(path.substr(0, cut))) {
      return "; the nearest is " + o->path() + ", whose children are: " + childNames(*o);
    }
  }
  std::string roots;
  auto add = [&roots](const Scene& scene) {
    for (const auto& r : scene.roots()) {
      if (!r->destroyed()) roots += (roots.empty() ? "" : " ") + r->name();
    }
  };
  if (engine_.activeScene()) add(*engine_.activeScene());
  add(engine_.survivors());
  return roots.empty() ? "; no scene is running" : "; the root objects are: " + roots;
}

SceneObject* Console::findTagged(std::string_view tag) const {
  SceneObject* found = nullptr;
  if (Scene* scene = engine_.activeScene()) {
    scene->forEachObject([&](SceneObject& o) {
      if (!found && o.activeInHierarchy() && !o.destroyed() && o.compareTag(tag)) found = &o;
    });
  }
  return found;
}

// The bare trigger volume the console makes for a tag that no active object carries: a root of the
// active scene named "ConsoleVolume-TAG", found again by name and tag (so a volume the scene has
// destroyed, or that ended with its scene, is simply made anew).
SceneObject* Console::tagVolume(std::string_view tag) {
  Scene* scene = engine_.activeScene();
  if (!scene) fail("no scene is running; boot or load one before delivering trigger events");
  std::string name = "ConsoleVolume-" + str(tag);
  for (char& ch : name) {
    if (ch == '/' || ch == '#' || isSpace(ch) || ch == '"') ch = '_';
  }
  for (const auto& root : scene->roots()) {
    if (root->name() == name && root->compareTag(tag) && !root->destroyed()) return root.get();
  }
  SceneObject* volume = engine_.createObject(name);
  volume->setTag(str(tag));
  auto collider = engine_.registry().create("BoxCollider");
  static_cast<BoxCollider&>(*collider).isTrigger = true;
  volume->addComponent(std::move(collider));
  return volume;
}

Component* Console::componentOf(const SceneObject& object, std::string_view kind) const {
  if (kind == "Collider") return object.get<Collider>();
  if (kind == "Joint") return object.get<ConfigurableJoint>();
  if (!engine_.registry().find(kind)) {
    fail("unknown component kind " + quote(kind) + "; use " + str(kKinds));
  }
  return object.getByClass(kind);
}

template <class T>
T& Console::as(const Ref& ref, std::string_view kind) const {
  if (ref.component) {
    if (auto* t = dynamic_cast<T*>(ref.component)) return *t;
    if (ref.kindNamed) {
      fail(ref.object->path() + "#" + ref.component->className() + " is not a " + str(kind));
    }
  }
  if (auto* t = ref.object->get<T>()) return *t;
  fail(ref.object->path() + " carries no " + str(kind));
}

Component& Console::target(std::string_view text) {
  if (text.find('#') != std::string_view::npos) return *resolve(text, Lookup::Required).component;
  if (text.find_first_of("/.:") != std::string_view::npos) {
    fail("name the class of the target: " + str(text) + "#Class");
  }
  return *resolveClass(text, true).component;
}

VehicleController& Console::selectedController() {
  SceneObject* truck = selectedTruck(engine_);
  if (!truck) fail("there is no selected truck (no driving scene with an active truck is running)");
  auto* vc = truck->get<VehicleController>();
  if (!vc) fail("the selected truck " + truck->path() + " has no VehicleController");
  return *vc;
}

}  // namespace nh
