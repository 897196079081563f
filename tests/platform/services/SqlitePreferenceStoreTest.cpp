#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/PreferenceStoreCases.h"
#include "platform/services/SqlitePreferenceStore.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Entries of `dir` named "<file>.corrupt-YYYYMMDD-HHMMSS", with an optional "-n" counter.
std::vector<fs::path> movedAside(const fs::path& dir) {
  static const std::regex name(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
  }
  return found;
}

// Fills a store with values, then overwrites the first page of its table or of its key index.
void damagePage(const fs::path& p, const char* kind) {
  {
    std::ostringstream ignored;
    auto store = SqlitePreferenceStore::open(p, ignored);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 200; ++i) {
      store->setString("key" + std::to_string(i),
                       std::string(100, static_cast<char>('a' + i % 26)));
    }
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rootpage FROM sqlite_master WHERE tbl_name = 'prefs' AND type = ?1",
                     -1, &query, nullptr);
  sqlite3_bind_text(query, 1, kind, -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  const auto page = static_cast<size_t>(sqlite3_column_int(query, 0));
  sqlite3_finalize(query);
  sqlite3_close(db);
  constexpr size_t kPageBytes = 4096;  // SQLite's default page size
  std::string bytes = readFile(p);
  ASSERT_GE(bytes.size(), page * kPageBytes);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>((page - 1) * kPageBytes), kPageBytes,
              '\x5a');
  writeFile(p, bytes);
}

struct ChildResult {
  int exitStatus;  // -1 when the child did not exit normally
  std::string messages;
};

// Runs `body` in a forked process, so that locks are really held by another process. What the body
// writes to its stream comes back through a pipe; its return value is the exit status.
ChildResult runInChild(const std::function<int(std::ostream&)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, "pipe failed"};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::ostringstream out;
    int status = body(out);
    std::string text = out.str();
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(status);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nh-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ / "prefs.db";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<SqlitePreferenceStore> open() {
    messages_.str("");
    return SqlitePreferenceStore::open(path_, messages_);
  }

  fs::path dir_;
  fs::path path_;
  std::ostringstream messages_;
};

TEST_F(SqlitePreferenceStoreTest, FollowsThePreferenceRulesBeforeAndAfterReopening) {
  for (const auto& c : test::preferenceCases()) {
    SCOPED_TRACE(c.why);
    fs::remove(path_);
    auto store = open();
    ASSERT_NE(store, nullptr) << messages_.str();
    c.act(*store);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "live" : "reopened");
      EXPECT_EQ(store->hasKey(c.key), c.has);
      EXPECT_EQ(store->getInt(c.key), c.asInt);
      EXPECT_EQ(store->getString(c.key), c.asString);
      store.reset();
      store = open();
      ASSERT_NE(store, nullptr) << messages_.str();
    }
    EXPECT_EQ(messages_.str(), "");
  }
}

TEST_F(SqlitePreferenceStoreTest, CreatesMissingFoldersAndKeepsOneFile) {
  path_ = dir_ / "data" / "nighthaul" / "prefs.db";
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  store->setInt("TotalCash", 500);
  EXPECT_TRUE(fs::is_regular_file(path_));
  EXPECT_EQ(store->path(), path_);
}

TEST_F(SqlitePreferenceStoreTest, DefaultPathFollowsTheDataHome) {
  struct Row {
    const char* why;
    std::optional<std::string> dataHome;
    std::string expected;
  };
  const Row rows[] = {
      {"data home set", "/srv/data", "/srv/data/nighthaul/prefs.db"},
      {"data home unset: under HOME", std::nullopt, "/home/p/.local/share/nighthaul/prefs.db"},
      {"empty data home counts as unset", "", "/home/p/.local/share/nighthaul/prefs.db"},
      // A relative data home is invalid and ignored.
      {"relative data home", "rel/data", "/home/p/.local/share/nighthaul/prefs.db"},
  };
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) {
      setenv(name, v->c_str(), 1);
    } else {
      unsetenv(name);
    }
  };
  const auto oldHome = saved("HOME");
  const auto oldDataHome = saved("XDG_DATA_HOME");
  setenv("HOME", "/home/p", 1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    restore("XDG_DATA_HOME", row.dataHome);
    EXPECT_EQ(SqlitePreferenceStore::defaultPath(), fs::path(row.expected));
  }
  restore("HOME", oldHome);
  restore("XDG_DATA_HOME", oldDataHome);
}

// A game killed with SIGKILL right after storing keeps what it stored: nothing waits for a
// destructor or an exit handler.
TEST_F(SqlitePreferenceStoreTest, StoresSurviveAKilledProcess) {
  {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->setInt("Vehicle9", 1);
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    std::ostringstream messages;
    auto store = SqlitePreferenceStore::open(path_, messages);
    if (!store) _exit(2);
    store->setInt("TotalCash", 1500);
    store->setInt("Vehicle2", 1);
    store->setString("Level", "0");
    store->deleteKey("Vehicle9");
    if (write(ready[1], "x", 1) != 1) _exit(3);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child did not get to store";
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // Opening at all also shows that the dead process's lock went with it.
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  EXPECT_EQ(store->getInt("TotalCash"), 1500);
  EXPECT_EQ(store->getInt("Vehicle2"), 1);
  EXPECT_EQ(store->getString("Level"), "0");
  EXPECT_FALSE(store->hasKey("Vehicle9"));
  EXPECT_EQ(messages_.str(), "");
}

TEST_F(SqlitePreferenceStoreTest, UnreadableFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Row {
    const char* why;
    std::function<void(const fs::path&)> damage;
  };
  const Row rows[] = {
      {"text garbage",
       [](const fs::path& p) {
         std::string garbage;
         for (int i = 0; i < 64; ++i)
           garbage += "not a preference store, line " + std::to_string(i) + '\n';
         writeFile(p, garbage);
       }},
      // Real stores with one page overwritten: the header still looks right. The index page is
      // not read by loading the values, only by the integrity check.
      {"damaged table page", [](const fs::path& p) { damagePage(p, "table"); }},
      {"damaged index page", [](const fs::path& p) { damagePage(p, "index"); }},
      // Some other program's database at our path.
      {"foreign layout",
       [](const fs::path& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    row.damage(path_);
    if (HasFatalFailure()) return;
    const std::string damaged = readFile(path_);

    auto store = open();
    ASSERT_NE(store, nullptr) << messages_.str();
    const auto moved = movedAside(dir_);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readFile(moved[0]), damaged);
    EXPECT_THAT(messages_.str(), HasSubstr(path_.string() + " could not be read"));
    EXPECT_THAT(messages_.str(), HasSubstr("moved to " + moved[0].string()));

    EXPECT_FALSE(store->hasKey("TotalCash"));
    store->setInt("TotalCash", 500);
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("TotalCash"), 500);
    EXPECT_EQ(messages_.str(), "");
  }
}

TEST_F(SqlitePreferenceStoreTest, AFolderInPlaceOfTheFileIsMovedAsideWhole) {
  fs::create_directory(path_);
  writeFile(path_ / "inside.txt", "kept");
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  const auto moved = movedAside(dir_);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readFile(moved[0] / "inside.txt"), "kept");
  EXPECT_THAT(messages_.str(), HasSubstr("moved to " + moved[0].string()));
  store->setInt("Music", 1);
  EXPECT_TRUE(fs::is_regular_file(path_));
}

// Earlier casualties keep their contents even when a new one falls in the same second.
TEST_F(SqlitePreferenceStoreTest, MovingAsideNeverOverwritesAnEarlierFile) {
  std::vector<fs::path> earlier;
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now - 1; t <= now + 3; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    earlier.push_back(dir_ / ("prefs.db.corrupt-" + std::string(stamp)));
    writeFile(earlier.back(), "earlier " + std::string(stamp));
  }
  writeFile(path_, "garbage, not a store");
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();

  for (const auto& p : earlier) {
    EXPECT_EQ(readFile(p), "earlier " + p.string().substr(p.string().size() - 15));
  }
  const auto moved = movedAside(dir_);
  ASSERT_EQ(moved.size(), earlier.size() + 1);
  int holdingGarbage = 0;
  for (const auto& p : moved) holdingGarbage += readFile(p) == "garbage, not a store";
  EXPECT_EQ(holdingGarbage, 1);
}

TEST_F(SqlitePreferenceStoreTest, ASecondProcessIsRefusedUntilTheFirstCloses) {
  auto first = open();
  ASSERT_NE(first, nullptr);
  first->setInt("TotalCash", 700);

  ChildResult refused = runInChild([&](std::ostream& messages) {
    return SqlitePreferenceStore::open(path_, messages) == nullptr ? 0 : 1;
  });
  EXPECT_EQ(refused.exitStatus, 0) << "the second process opened the store";
  EXPECT_EQ(refused.messages,
            "another Night Haul is already using " + path_.string() + "; close it and try again\n");
  // The file in use is neither moved nor touched.
  EXPECT_TRUE(movedAside(dir_).empty());
  first->setInt("Vehicle1", 1);
  EXPECT_EQ(first->getInt("TotalCash"), 700);

  first.reset();
  ChildResult later = runInChild([&](std::ostream& messages) {
    auto store = SqlitePreferenceStore::open(path_, messages);
    if (!store) return 1;
    return store->getInt("TotalCash") == 700 && store->getInt("Vehicle1") == 1 ? 0 : 2;
  });
  EXPECT_EQ(later.exitStatus, 0) << later.messages;
  EXPECT_EQ(later.messages, "");
}

// The file may not grow beyond its size (as on a full disk): writes fail, the session keeps its
// values, and the next store once space is back saves everything that had failed.
TEST_F(SqlitePreferenceStoreTest, FailedWritesAreReportedKeptAndSavedLater) {
  ChildResult child = runInChild([&](std::ostream& messages) {
    auto store = SqlitePreferenceStore::open(path_, messages);
    if (!store) return 1;
    store->setInt("TotalCash", 500);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(path_));
    setrlimit(RLIMIT_FSIZE, &limit);

    const std::string big(64 * 1024, 'x');
    store->setString("Big", big);
    store->setInt("Vehicle3", 1);
    if (store->getString("Big") != big || store->getInt("Vehicle3") != 1) return 2;
    if (store->unsavedCount() != 2) return 3;

    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_FSIZE, &limit);
    store->setInt("Music", 1);
    return store->unsavedCount() == 0 ? 0 : 4;
  });
  ASSERT_EQ(child.exitStatus, 0) << child.messages;
  EXPECT_THAT(child.messages,
              HasSubstr("could not save the preference \"Big\" to " + path_.string()));
  EXPECT_THAT(child.messages, HasSubstr("could not save the preference \"Vehicle3\""));
  EXPECT_THAT(child.messages, HasSubstr("again"));

  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  EXPECT_EQ(store->getInt("TotalCash"), 500);
  EXPECT_EQ(store->getString("Big"), std::string(64 * 1024, 'x'));
  EXPECT_EQ(store->getInt("Vehicle3"), 1);
  EXPECT_EQ(store->getInt("Music"), 1);
}

}  // namespace
}  // namespace nh
