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
#include "app/ConsoleProbes.h"
#include "app/ConsoleWords.h"
#include "app/GameSetup.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Collider.h"
#include "platform/components/Text.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/kits/SimulatedAdNetwork.h"
#include "platform/services/Device.h"

namespace nh {
namespace {

constexpr double kMaxSecondsPerLine = 10;  // of frames at 60 per second, whatever the frame rate
constexpr long long kMaxFramesPerLine = 600;
constexpr long long kMaxFramesPerInput = 3000;

// The line's words as the console splits them; none for a line it cannot split (it runs no
// frames: the console rejects it).
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  try {
    const ConsoleWords w(ConsoleWords::stripComment(line));
    for (std::size_t i = 0; i < w.size(); ++i) out.push_back(w[i]);
  } catch (const console::CommandError&) {
    out.clear();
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
                                                  : nh::console_test::consoleTestScenesConfig());
  engine->device().setMemoryOverrideMB(4096);  // not the machine's own figure
  nh::Console console(*engine, engine->adNetwork());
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
