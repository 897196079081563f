// The renderer's shaders, checked by the reference GLSL compiler (glslangValidator, Debian's
// glslang-tools) without a GL context: every variant in both dialects the game builds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/gl/GlProgram.h"
#include "backends/gl/GlRenderer.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// The compiler's output on the files, in one run; "" when every one compiles.
std::string validate(const std::vector<fs::path>& files) {
  std::string command = NH_GLSLANG_VALIDATOR;
  for (const auto& f : files) command += " \"" + f.string() + "\"";
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return "cannot run " + command;
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pclose(pipe);
  return status == 0 ? "" : out.empty() ? "exit status " + std::to_string(status) : out;
}

TEST(GlRendererShaders, EveryProgramCompilesAsGlsl330CoreAndAsOpenGlEs300) {
  ASSERT_TRUE(fs::exists(NH_GLSLANG_VALIDATOR))
      << NH_GLSLANG_VALIDATOR << " is missing: tools/install-deps.sh installs glslang-tools";
  char pattern[] = "/tmp/nh-shaders-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const auto sources = GlRenderer::shaderSources();
  // Sky, UI, the upscale, the sign lettering, the blob shadow and the lit and water variants for
  // 0..8 lamps, with and without headlights.
  EXPECT_EQ(sources.size(), 5u + 2u * 9u * 2u);
  std::vector<fs::path> files;
  std::string index;  // which file is which, for the failure's message
  for (std::size_t i = 0; i < sources.size(); ++i) {
    for (auto dialect : {GlProgram::Dialect::Core33, GlProgram::Dialect::Es300}) {
      const std::string stem =
          (dialect == GlProgram::Dialect::Es300 ? "es300-" : "core330-") + std::to_string(i);
      index += stem + ": " + sources[i].name + "\n";
      // The compiler tells the stage by the file's extension.
      files.push_back(dir / (stem + ".vert"));
      std::ofstream(files.back()) << GlProgram::withHeader(sources[i].vertex, dialect, false);
      files.push_back(dir / (stem + ".frag"));
      std::ofstream(files.back()) << GlProgram::withHeader(sources[i].fragment, dialect, true);
    }
  }
  EXPECT_EQ(validate(files), "") << index;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
