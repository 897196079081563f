#include "platform/EngineFixture.h"

namespace nh::enginetest {
namespace {

class SceneFormat : public EngineFixture {};

// The format key is checked before anything else in the file.
TEST_F(SceneFormat, NewerFormatsAreRefusedWithAClearError) {
  struct Case {
    const char* format;  // the key's value in the file, or null for none
    const char* error;   // the one error line, or "" when the file loads
  } cases[] = {
      {nullptr, ""},  // files before the key was added are format 1
      {"1", ""},
      {"2",
       "bad.json: scene format 2 is newer than this game reads (up to format 1); update the game"},
      {"40",
       "bad.json: scene format 40 is newer than this game reads (up to format 1); update the game"},
      {"0", "bad.json: \"format\" must be a whole number from 1"},
      {"1.5", "bad.json: \"format\" must be a whole number from 1"},
      {"\"1\"", "bad.json: \"format\" must be a whole number from 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format ? c.format : "none");
    // A newer file may also use what this loader does not know: only the format error is said.
    const std::string text = std::string("{") +
                             (c.format ? "\"format\": " + std::string(c.format) + ", " : "") +
                             R"("objects": [{"name": "A", "components": [{"type": "Probe"}]}]})";
    SceneLoader loader(*engine);
    auto result = loader.loadText(text, "bad.json", "Test", -1);
    if (*c.error == '\0') {
      EXPECT_TRUE(result.scene);
      EXPECT_EQ(result.errors, std::vector<std::string>{});
    } else {
      EXPECT_FALSE(result.scene);
      EXPECT_EQ(result.errors, std::vector<std::string>{c.error});
    }
  }
  // A newer file's unknown keys are not listed besides its format error.
  auto errors =
      loadErrors(R"({"format": 2, "lights": [], "objects": [{"name": "A", "wheels": 4}]})");
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace nh::enginetest
