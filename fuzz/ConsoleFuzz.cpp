// libFuzzer target: no console script may crash the console or the game it drives. The first byte
// picks the engine ('0' and every even byte: the console's own test scenes with their tiny test
// behaviours; '1' and every odd byte: the real game, booted); the rest is the script, run line by
// line. A fresh engine per input (in-memory preferences, a fixed device memory) keeps every run
// the same for the same input. Lines that would run more than 10 s of frames are skipped here, not
// in the console, so that each input stays quick.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Console.h"
#include "app/GameSetup.h"
#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace nh {
namespace {

// The behaviours of the console's test scenes, as the console tests register them (Swap and Park
// check their array's size here, as game code would).

class ConsoleProbe : public Behaviour {
 public:
  int count = 0;
  float rate = 0;
  bool flag = false;
  std::string label;
  AudioClip clip;
  SceneObject* target = nullptr;
  std::vector<SceneObject*> items;
  AudioSource* sound = nullptr;
  Text* caption = nullptr;
  static int hits;
  static bool ready;

  void Bump() {
    ++count;
    ++hits;
    if (sound) sound->play();
    if (caption) caption->text = std::to_string(count);
  }
  void Add(int n) { count += n; }
  void Name(const std::string& s) { label = s; }
  void Lost() { scenes().load("Nowhere"); }
  void Next() { scenes().load("ConsoleStart"); }
  void Keep() { object()->surviveSceneLoads(); }
  void Swap() {
    if (items.size() < 2) return;
    items[0]->setActive(false);
    items[1]->setActive(true);
  }
  void Park() {
    if (!items.empty()) items[0]->setActive(false);
  }
  Sequence Count() {
    flag = true;
    co_await wait(1);
    count += 100;
  }

  static void describe(ClassBuilder<ConsoleProbe>& c) {
    c.field("count", &ConsoleProbe::count)
        .field("rate", &ConsoleProbe::rate)
        .field("flag", &ConsoleProbe::flag)
        .field("label", &ConsoleProbe::label)
        .field("clip", &ConsoleProbe::clip)
        .field("target", &ConsoleProbe::target)
        .field("items", &ConsoleProbe::items)
        .field("sound", &ConsoleProbe::sound)
        .field("caption", &ConsoleProbe::caption)
        .op("Bump", &ConsoleProbe::Bump)
        .op("Add", &ConsoleProbe::Add)
        .op("Name", &ConsoleProbe::Name)
        .op("Lost", &ConsoleProbe::Lost)
        .op("Next", &ConsoleProbe::Next)
        .op("Keep", &ConsoleProbe::Keep)
        .op("Swap", &ConsoleProbe::Swap)
        .op("Park", &ConsoleProbe::Park)
        .sequence("Count", &ConsoleProbe::Count)
        .staticInt("hits", &hits)
        .staticBool("ready", &ready)
        .resets([] {
          hits = 0;
          ready = false;
        });
  }
};
int ConsoleProbe::hits = 0;
bool ConsoleProbe::ready = false;

class TruckProbe : public Behaviour {
 public:
  std::string log;

  void triggerEnter(Collider& other) override {
    SceneObject* volume = other.object();
    log += "enter " + volume->tag() + ";";
    if (volume->tag() == "Once") volume->setActive(false);
    if (volume->tag() == "Gone") volume->destroy();
  }
  void triggerStay(Collider& other) override { log += "stay " + other.object()->tag() + ";"; }
  Sequence triggerExit(Collider& other) override { return leave(other.object()->tag()); }
  Sequence leave(std::string tag) {
    log += "exit " + tag + ";";
    co_await wait(1);
    log += "left " + tag + ";";
  }

  static void describe(ClassBuilder<TruckProbe>& c) { c.field("log", &TruckProbe::log); }
};

class ConsoleZone : public Behaviour {
 public:
  std::string log;
  void triggerEnter(Collider& other) override { log += "enter " + other.object()->path() + ";"; }
  static void describe(ClassBuilder<ConsoleZone>& c) { c.field("log", &ConsoleZone::log); }
};

EngineConfig testScenesConfig() {
  EngineConfig config;
  config.scenesDir = NH_TEST_DATA_DIR "/console/scenes";
  config.registerClasses = [](Registry& r) {
    r.add<ConsoleProbe>("ConsoleProbe");
    r.add<TruckProbe>("Player");
    r.add<ConsoleZone>("ConsoleZone");
  };
  return config;
}

constexpr double kMaxSecondsPerLine = 10;  // of frames at 60 per second, whatever the frame rate
constexpr long long kMaxFramesPerLine = 600;
constexpr long long kMaxFramesPerInput = 3000;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

// The line's words as the console splits them, near enough: a word in quotes loses its quotes.
// Anything the harness reads differently from the console only makes a line look unsafe.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i >= line.size()) break;
    const std::size_t begin = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    std::string_view w = line.substr(begin, i - begin);
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
    out.push_back(w);
  }
  return out;
}

// Frames the line would run (0 for a line that runs none); -1 when it could run too many.
long long framesOf(std::string_view line, double frameRate) {
  const auto w = words(line);
  if (w.empty()) return 0;
  if (w[0] == "advance") {
    if (w.size() < 2) return 0;
    const auto s = parseFloat(w[1]);
    if (!s) return -1;
    const double frames = static_cast<double>(*s) * frameRate;
    if (!(frames <= kMaxSecondsPerLine * 60) || !(*s <= kMaxSecondsPerLine)) return -1;
    return frames > 0 ? static_cast<long long>(frames) + 1 : 0;
  }
  if (w[0] == "frames") {
    if (w.size() < 2) return 0;
    const auto n = parseInt(w[1]);
    if (!n || *n > kMaxFramesPerLine) return -1;
    return *n > 0 ? *n : 0;
  }
  // A quoted command word with spaces or other oddities: the console would reject it anyway.
  if (w[0].find("advance") != std::string_view::npos ||
      w[0].find("frames") != std::string_view::npos) {
    return -1;
  }
  return 0;
}

}  // namespace
}  // namespace nh

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool game = (data[0] & 1) != 0;
  const std::string_view script(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto engine = std::make_unique<nh::Engine>(game ? nh::gameEngineConfig(NH_ASSETS_DIR, true)
                                                  : nh::testScenesConfig());
  engine->device().setMemoryOverrideMB(4096);  // not the machine's own figure
  nh::Console console(*engine);
  std::ostringstream out;
  if (game) console.execute("boot", out);

  long long budget = nh::kMaxFramesPerInput;
  std::size_t pos = 0;
  while (pos <= script.size() && !console.quitRequested()) {
    std::size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(pos, end - pos);
    pos = end + 1;
    const long long frames = nh::framesOf(line, engine->frameRate());
    if (frames < 0 || frames > budget) continue;
    budget -= frames;
    console.execute(line, out);
    out.str({});
  }
  return 0;
}
