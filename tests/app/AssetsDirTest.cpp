/*
 * Checks which folder `findAssetsDir` picks for a given executable path, using real folder trees
 * built under a temporary root. A case lays out its tree with `assetsAt` and `exeAt`, may set
 * NIGHTHAUL_ASSETS, and compares the answer with the folder it expects. The root and that variable
 * are the shared state, so both are reset between cases.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>

#include "TestHelpers.h"
#include "app/AssetsDir.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

// A fresh folder tree for one case, removed afterwards.
class AssetsDirTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nh-assets-XXXXXX").string();
    // `mkdtemp` writes the chosen name over the X's in `pattern`, so `root_` may be taken from it
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    unsetenv("NIGHTHAUL_ASSETS");  // a case may set it; `assetsEnv_` puts back the caller's
  }
  void TearDown() override {
    std::error_code ec;
    // With `ec` passed, a failed removal is ignored instead of throwing out of the teardown.
    fs::remove_all(root_, ec);
  }
  // An assets folder (with its build list) at `dir` under the root.
  fs::path assetsAt(const fs::path& dir) {
    fs::create_directories(root_ / dir / "scenes");
    // The list's presence is what marks the folder as the game's; a bare `assets` folder must be
    // passed over.
    std::ofstream(root_ / dir / "scenes" / "build.json") << "{\"scenes\": []}";
    return root_ / dir;
  }
  fs::path exeAt(const fs::path& file) {
    fs::create_directories((root_ / file).parent_path());
    // An empty file is enough, as it is never run.
    std::ofstream(root_ / file) << "";
    return root_ / file;
  }
  // Lives as long as the fixture, across all cases of the table, so it cannot undo what one case
  // sets for the next; `SetUp` does that.
  const test::ScopedEnv assetsEnv_{"NIGHTHAUL_ASSETS", std::nullopt};
  fs::path root_;
};

TEST_F(AssetsDirTest, FoundByTheEnvironmentTheInstallOrAboveTheExecutable) {
  struct Case {
    const char* why;
    std::function<fs::path(AssetsDirTest&)> make;  // lays out the tree; returns the executable
    std::function<fs::path(AssetsDirTest&)> want;
  } cases[] = {
      {"installed: prefix/share/nighthaul/assets beside prefix/bin",
       [](auto& t) {
         t.assetsAt("prefix/share/nighthaul/assets");
         return t.exeAt("prefix/bin/nighthaul");
       },
       [](auto& t) { return t.root_ / "prefix/share/nighthaul/assets"; }},
      {"a build tree: the nearest assets folder above",
       [](auto& t) {
         t.assetsAt("src-tree/assets");
         return t.exeAt("src-tree/build/debug/nighthaul");
       },
       [](auto& t) { return t.root_ / "src-tree/assets"; }},
      {"an assets folder without a build list is not the game's",
       [](auto& t) {
         // Nearer to the executable than `tree/assets`, but with no scenes/build.json in it, so
         // the search must go on upwards.
         fs::create_directories(t.root_ / "tree/build/assets");
         t.assetsAt("tree/assets");
         return t.exeAt("tree/build/nighthaul");
       },
       [](auto& t) { return t.root_ / "tree/assets"; }},
      {"the environment wins",
       [](auto& t) {
         t.assetsAt("prefix/share/nighthaul/assets");
         // This folder does not exist, and the valid install beside it must still lose: the
         // variable's value is returned without a fallback.
         setenv("NIGHTHAUL_ASSETS", "/somewhere/else", 1);
         return t.exeAt("prefix/bin/nighthaul");
       },
       [](auto&) { return fs::path("/somewhere/else"); }},
      {"an empty environment value is not set",
       [](auto& t) {
         t.assetsAt("prefix/share/nighthaul/assets");
         // Set but empty differs from unset: `getenv` gives "" here, not null.
         setenv("NIGHTHAUL_ASSETS", "", 1);
         return t.exeAt("prefix/bin/nighthaul");
       },
       [](auto& t) { return t.root_ / "prefix/share/nighthaul/assets"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The framework has already run `SetUp` once, so the old tree goes first; the last case's tree
    // is left to the framework's own `TearDown`.
    TearDown();
    SetUp();
    const fs::path exe = c.make(*this);
    // Canonical forms on both sides, since the temporary folder may be reached through a symlink;
    // the weak form also accepts the missing /somewhere/else.
    EXPECT_EQ(fs::weakly_canonical(findAssetsDir(exe)), fs::weakly_canonical(c.want(*this)));
  }
}

// With nothing to find, the answer is empty (the game says so and stops).
TEST_F(AssetsDirTest, NothingFoundIsEmpty) {
  EXPECT_EQ(findAssetsDir(exeAt("lonely/bin/nighthaul")), fs::path());
}

}  // namespace
}  // namespace nh
