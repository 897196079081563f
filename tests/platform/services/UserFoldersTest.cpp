#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "TestHelpers.h"
#include "platform/services/UserFolders.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

// With no XDG folder, an empty or missing HOME falls back to the home of the user's entry in the
// password database; a HOME that is set wins over it.
TEST(UserFolders, AnEmptyHomeFallsBackToThePasswordDatabase) {
  const passwd* user = getpwuid(getuid());
  if (user == nullptr || user->pw_dir == nullptr || *user->pw_dir == '\0') {
    GTEST_SKIP() << "this user has no home in the password database";
  }
  const fs::path home = user->pw_dir;
  ASSERT_NE(home, "/home/p");
  struct Row {
    const char* why;
    std::optional<std::string> home;
    fs::path expected;
  };
  const Row rows[] = {
      {"HOME set", "/home/p", "/home/p/.config"},
      {"HOME empty", "", home / ".config"},
      {"HOME unset", std::nullopt, home / ".config"},
  };
  const ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const ScopedEnv env("HOME", row.home);
    EXPECT_EQ(xdgFolder("XDG_CONFIG_HOME", ".config"), row.expected);
  }
}

}  // namespace
}  // namespace nh
