/*
 * Drives the engine from lines of text. A line is stripped of its comment, split into words and
 * matched against a command table, whose handler checks the words and calls the engine, a
 * component or a registered setter or query. A handler refuses a command by throwing CommandError,
 * which execute turns into an error line, so a bad line does not end the session. Commands marked
 * as actions are followed by an engine flush, and the engine's own logged errors are then printed
 * and counted with the command's. That count decides the exit code of run.
 */
#include "app/Console.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "app/ConsoleQueries.h"
#include "app/ConsoleRefs.h"
#include "app/ConsoleSetters.h"
#include "app/ConsoleWords.h"
#include "app/GameSetup.h"
#include "app/RigRecovery.h"
#include "platform/components/Button.h"
#include "platform/components/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"

namespace nh {

using console::arity;
using console::CommandError;
using console::fail;
using console::integer;
using console::namesOf;
using console::number;
using console::quote;
using console::str;

namespace {

std::string lower(std::string_view s) {
  std::string l(s);
  // std::tolower is undefined for negative values other than EOF, so a byte above 127 has to pass
  // through unsigned char first.
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

// Edits (insert, delete, replace) between two names, case ignored.
std::size_t editDistance(std::string_view a, std::string_view b) {
  const std::string x = lower(a), y = lower(b);
  // One row of the edit table is enough: before round i, row[j] is the distance between the first
  // i - 1 letters of x and the first j of y. The extra element is the empty prefix, so an empty
  // name is as far away as the other name is long.
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      // Here row[j] is still the previous round's value (delete), row[j - 1] is already this
      // round's (insert) and diagonal is the previous round's row[j - 1] (replace, free when the
      // letters match). For "ab" against "b" the row goes from 0 1 to 1 1 to 2 1, so the distance
      // is 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// Bounds of the console's clock: one command of more frames would run for minutes or years
// instead of a test's seconds (the frame rate's bounds are the setters').
constexpr long long kMaxFrames = 1'000'000;  // frames of one `advance` or `frames`
constexpr double kMaxFrameSeconds = 10;      // one `frame`: 500 physics steps

// `command` is the command as typed; `frames` what it would run.
void checkFrames(double frames, const std::string& command, const std::string& how) {
  // The count arrives as a double so that a huge request can be compared before it is converted to
  // an integer. Exactly kMaxFrames still passes.
  if (frames > static_cast<double>(kMaxFrames)) {
    // Converting a double beyond the range of long long is undefined, so only counts below 1e12
    // are written out in full; larger ones go through formatFloat.
    const std::string count = frames < 1e12 ? std::to_string(static_cast<long long>(frames))
                                            : formatFloat(static_cast<float>(frames));
    fail(command + " is too long: " + how + count + " frames, and one command runs at most " +
         std::to_string(kMaxFrames) + " frames");
  }
}

}  // namespace

// --- running -----------------------------------------------------------------------------------

Console::Console(Engine& engine, SimulatedAdNetwork& ads)
    : engine_(engine),
      refs_(std::make_unique<ConsoleRefs>(engine)),
      queryPart_(std::make_unique<ConsoleQueries>(engine, *refs_)),
      setterPart_(std::make_unique<ConsoleSetters>(engine, *refs_, ads)) {
  // The console prints the engine's error lines itself, on standard output.
  engine_.events().setEchoErrors(false);
  // The parts add their words from the constructor's body, when all members of the console, the
  // two word lists included, have been built.
  queryPart_->registerInto(*this);
  setterPart_->registerInto(*this);
}

// Deleting the parts through their unique_ptr needs their full types, which the headers included
// here provide.
Console::~Console() = default;

// Reads until the input ends or a command sets quit_. Errors do not stop the session; they only
// make the result 1 instead of 0.
int Console::run(std::istream& in, std::ostream& out) {
  // Errors from before the first command (a build list that could not be read).
  errors_ += reportEngineErrors(out);
  out.flush();
  std::string line;
  while (!quit_ && std::getline(in, line)) execute(line, out);
  return errors_ > 0 ? 1 : 0;
}

// Runs one line and returns true when it printed no error, neither its own nor one the engine
// logged meanwhile. The order is fixed: the command, the flush, then the engine's errors, so that
// a failure during the flush is reported under the command that asked for it.
bool Console::execute(std::string_view line, std::ostream& out) {
  int printed = 0;
  // Stays false when dispatch throws, so a refused command is not followed by a flush.
  bool action = false;
  try {
    Words w(ConsoleWords::stripComment(line));
    // A blank line or one holding only a comment runs nothing, but engine errors waiting in the
    // log are still printed below.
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

// Takes the error lines out of the event log, prints them and returns how many lines it printed.
// Lines lost to the log's capacity add one to that count however many there were, so a session
// that lost errors still fails.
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

// The flag of an entry tells execute whether to flush the engine afterwards, so a command that can
// destroy objects or request a scene load needs true. The order of the entries is also the order
// in which the unknown command message lists them.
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

// Runs the first entry whose word matches and returns its action flag. It has no return after the
// loop because fail leaves by throwing.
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

// --- actions -----------------------------------------------------------------------------------

void Console::boot(const Words& w, std::ostream&) {
  // The counts given to arity include the command word itself, so 1 means a command without
  // arguments.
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
  // A number is taken as a build index before names are tried, so a scene whose name is a whole
  // number can be loaded only by its index.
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
  // The small subtraction keeps float rounding from adding a frame. At 60 frames per second, 0.1
  // read as a float gives about 6.00000009, which ceil alone would make 7; less 1e-6 it gives 6.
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
  // The whole word must be used up, so "0.02s" is refused rather than read as 0.02. The finite
  // check is needed because from_chars also accepts "inf" and "nan".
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

// Runs frames until a query prints the wanted text, then prints how long that took in seconds; it
// fails when the time runs out. The query is the same one that get runs, so whatever get prints
// can be waited for.
void Console::until(const Words& w, std::ostream& out) {
  static constexpr std::string_view kUsage =
      "usage: until SECONDS QUERY... = VALUE (for example: until 10 scene = Garage)";
  std::size_t eq = 0;
  // The search starts at word 3 because words 0 to 2 are until, the seconds and the query's own
  // word. In "until 10 scene = Garage" eq becomes 3, the query is word 2 and the value starts at
  // word 4. Zero means that no sign was found, and the first sign wins, so a later "=" belongs to
  // the value.
  for (std::size_t i = 3; i < w.size() && eq == 0; ++i) {
    if (w[i] == "=") eq = i;
  }
  if (eq == 0 || eq + 1 >= w.size()) fail(str(kUsage));
  const float s = number(w[1], "the seconds of until");
  if (s < 0) fail("until cannot wait a negative time: SECONDS must be 0 or more");
  checkFrames(
      std::ceil(static_cast<double>(s) * engine_.frameRate() - 1e-6), "until " + str(w[1]),
      "at " + formatFloat(static_cast<float>(engine_.frameRate())) + " frames per second it is ");
  // The query is rebuilt as a get line so that its handler finds its arguments at the same word
  // positions as when get is typed.
  const std::string queryLine = "get " + str(w.span(2, eq - 1));
  const Words query(queryLine);
  // Looked up before the first frame, so a misspelt query fails at once instead of after the whole
  // wait.
  const Query* run = queryNamed(query[1]);
  if (!run)
    fail("until waits for a query; cannot get " + quote(query[1]) +
         "; get one of: " + queryWords());
  const std::string want = str(w.text(eq + 1));

  // A query that fails (an object not there yet) has not reached the value.
  std::string last;
  auto reached = [&] {
    try {
      last = (*run)(query);
      // The comparison is between texts, so the value must be written exactly as get prints it: 1
      // does not match 1.0.
      return last == want;
    } catch (const CommandError& e) {
      last = "error: " + e.message;
      return false;
    }
  };
  // The frames `advance SECONDS` would run, so a frozen game time cannot hold the wait forever.
  const auto frames = std::max(
      0LL, static_cast<long long>(std::ceil(static_cast<double>(s) * engine_.frameRate() - 1e-6)));
  // The first check comes before any frame, so a value already reached prints 0 and leaves the
  // game where it was. At 60 frames per second, 0.5 seconds allows up to 30 frames and 31 checks.
  for (long long i = 0; i <= frames; ++i) {
    if (i > 0) engine_.runFrame();
    if (reached()) {
      // The time is worked out from the frames run, not read from the game's clock: 15 frames at
      // 60 per second print 0.25.
      out << formatFloat(static_cast<float>(static_cast<double>(i) / engine_.frameRate())) << '\n';
      return;
    }
  }
  fail(
      "until: after " + str(w[1]) + " s, " + queryLine +
      (last.starts_with("error: ") ? " fails (" + last.substr(7) + ")" : " prints " + quote(last)) +
      ", not " + quote(want));
}

// Calls a registered operation of a component or starts one of its sequences. Operations are
// looked up first, so one that shares its name with a sequence hides it. The argument is checked
// against the operation's declared kind before the call.
void Console::call(const Words& w, std::ostream&) {
  if (w.size() < 3) fail("usage: call TARGET OPERATION [ARG] (TARGET is Class or REF#Class)");
  Component& c = refs_->target(w[1]);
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
        // A text may consist of several words, so only a missing one is refused, whereas a number
        // must be exactly one word.
        if (w.size() < 4) fail(full + " takes a text argument: call TARGET " + str(name) + " TEXT");
        arg.s = str(w.text(3));
        break;
    }
    op->call(c, arg);
    return;
  }
  if (info->sequence(name)) {
    if (w.size() > 3) fail("the sequence " + full + " takes no argument");
    // Sequences are started through Behaviour, and the target is only known to be a Component,
    // hence the checked cast.
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) fail(full + " is a sequence of a component that is not a behaviour");
    b->startSequence(name);
    return;
  }
  fail(info->name + " has no operation or sequence " + quote(name) +
       "; its operations: " + namesOf(info->ops) + "; its sequences: " + namesOf(info->sequences));
}

// Shared body of click, press and release; use is 0, 1 or 2 in that order and also picks the verb
// for the messages, so it must stay within kVerbs.
void Console::useButton(const Words& w, int use) {
  static constexpr std::array<std::string_view, 3> kVerbs{"click", "press", "release"};
  const auto verb = kVerbs[static_cast<std::size_t>(use)];
  ConsoleRefs::Ref ref = refs_->single(w, str(verb) + " REF");
  Button& button = refs_->as<Button>(ref, "Button");
  const std::string path = ref.object->path();
  // The button's own rule decides; the console only says why it refused.
  const bool used = use == 0   ? button.pointerClick()
                    : use == 1 ? button.pointerPress()
                               : button.pointerRelease();
  if (used) return;
  if (!ref.object->activeInHierarchy()) {
    // Climbs from the button to the nearest object that is switched off itself. If Canvas is off
    // while its descendants Menu and Play are on, the message about Play names Canvas. Reaching
    // the top without finding one means that no object is to blame, which leaves the scene.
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

// Shared body of enter, stay and exit; phase is 0, 1 or 2 in that order. It hands the event to the
// engine directly, without moving either object, so the two need not touch.
void Console::trigger(const Words& w, int phase) {
  static constexpr std::array<std::string_view, 3> kVerbs{"enter", "stay", "exit"};
  const auto verb = str(kVerbs[static_cast<std::size_t>(phase)]);
  if (w.size() < 2 || w.size() > 3) fail("usage: " + verb + " VOLUME [OBJECT]");
  SceneObject* volume = refs_->resolve(w[1], ConsoleRefs::Lookup::TagVolume).object;
  SceneObject* other = nullptr;
  if (w.size() == 3) {
    other = refs_->resolve(w[2], ConsoleRefs::Lookup::Required).object;
  } else {
    // Without a named object the selected truck is the one that meets the volume, and having none
    // is an error rather than a silent skip.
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
  // execute has already stripped the comment from the line, so a trailing comment is not echoed.
  out << w.rest(1) << '\n';
}

void Console::close(const Words& w, std::ostream&) {
  if (w.size() != 2 || w[1] != "ad") fail("usage: close ad");
  // Without a window no ad panel shows (headless runs never wait for ads): a recorded session
  // replays there too.
  if (!adCloser_) return;
  // The callback returns an empty text on success and the reason otherwise; recover and screenshot
  // follow the same convention.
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
  // run looks at this before it reads the next line, so the rest of quit's own processing, error
  // report included, still takes place.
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
  // Taking removes the lines, so a second events shows only what is new. Errors of earlier
  // commands do not appear here, because execute has already taken them. Without a KIND w[1] is
  // still read, so Words has to accept an index past its last word.
  for (const auto& e : log.take(w[1])) out << e << '\n';
}

// --- setters and queries (ConsoleSetters, ConsoleQueries) ---------------------------------------

void Console::addSetter(std::string_view word, Setter run) {
  // Words are searched in the order they were added and the first match wins, so a word added
  // twice keeps its first handler. The same holds for queries.
  setters_.push_back({word, std::move(run)});
}

void Console::addQuery(std::string_view word, Query run) {
  queries_.push_back({word, std::move(run)});
}

void Console::set(const Words& w, std::ostream&) {
  for (const auto& s : setters_) {
    if (s.word == w[1]) {
      // The handler gets the whole line, with set as word 0 and its own word as word 1.
      s.run(w);
      return;
    }
  }
  std::string words;
  for (const auto& s : setters_) words += (words.empty() ? "" : " ") + str(s.word);
  fail((w.size() < 2 ? "set needs what to set" : "cannot set " + quote(w[1])) +
       "; set one of: " + words);
}

// Returns nullptr for an unknown word. The pointer leads into queries_, and until keeps it while
// frames run, so no query should be added while a caller holds one.
const Console::Query* Console::queryNamed(std::string_view word) const {
  for (const auto& q : queries_) {
    if (q.word == word) return &q.run;
  }
  return nullptr;
}

std::string Console::queryWords() const {
  std::string words;
  for (const auto& q : queries_) words += (words.empty() ? "" : " ") + str(q.word);
  return words;
}

void Console::get(const Words& w, std::ostream& out) {
  if (const Query* run = queryNamed(w[1]); run && w.size() >= 2) {
    // A query returns its text instead of printing it, which is what lets until compare the same
    // answer without any output.
    out << (*run)(w) << '\n';
    return;
  }
  fail((w.size() < 2 ? "get needs what to get" : "cannot get " + quote(w[1])) +
       "; get one of: " + queryWords());
}

// --- scene names -------------------------------------------------------------------------------

std::string Console::buildListPath() const {
  return engine_.scenes().buildListPath();
}

// Builds the tail of a scene error: the closest name, if a name was given, and then the whole
// list. An empty list gives an empty hint, as there is nothing to suggest.
std::string Console::buildListHint(std::string_view name) const {
  const auto& list = engine_.scenes().buildList();
  if (list.empty()) return {};
  std::string names;
  const BuildEntry* closest = nullptr;
  std::size_t best = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    names += (i == 0 ? "" : ", ") + std::to_string(i) + " " + quote(list[i].name);
    const std::size_t d = editDistance(name, list[i].name);
    // Only a strictly smaller distance replaces the candidate, so a tie goes to the lower build
    // index. For "garge" and the scenes Menu and Garage the distances are 5 and 1, and Garage is
    // suggested. There is no upper limit, so even a very different name gets a suggestion.
    if (!closest || d < best) {
      closest = &list[i];
      best = d;
    }
  }
  return (name.empty() ? "; " : "; did you mean " + quote(closest->name) + "? ") +
         "the scenes, by build index: " + names;
}

}  // namespace nh
