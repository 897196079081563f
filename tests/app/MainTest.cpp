// The nighthaul binary's exit status and messages about saved progress.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/SqlitePreferenceStore.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class NighthaulSavedProgress : public ::testing::Test {
 protected:
  struct Run {
    std::string out, err;
    int status = -1;
  };

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nh-main-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the game's console on `script` with the store at `prefs`; `beforeExec` runs in the child
  // just before the program starts (limits that the program inherits).
  Run run(const std::string& script, const fs::path& prefs,
          const std::function<void()>& beforeExec = {}) {
    const fs::path scriptFile = dir_ / "script.txt";
    std::ofstream(scriptFile) << script;
    // Pipes, not files: a limit on file sizes must not cut the output.
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("NIGHTHAUL_ASSETS", NH_SOURCE_DIR "/assets", 1);
      dup2(out[1], 1);
      dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      if (beforeExec) beforeExec();
      execl(NH_NIGHTHAUL_BIN, NH_NIGHTHAUL_BIN, "--headless", "--memory-mb", "6144", "--script",
            scriptFile.c_str(), "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Run r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&r.out, &r.err};
    for (int open = 2; open > 0;) {
      if (poll(fds, 2, -1) < 0) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          texts[i]->append(buffer, static_cast<size_t>(n));
        } else {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }

  fs::path dir_;
};

// What stands at the path is no store file: it is left alone, the script still runs, the session
// is unsaved, and the exit status says so.
TEST_F(NighthaulSavedProgress, AnUnusablePathRunsUnsavedAndExitsWithStatus1) {
  struct Row {
    const char* why;
    std::function<fs::path(const fs::path&)> make;
    const char* says;
  };
  const Row rows[] = {
      {"a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "prefs.db");
         return d / "prefs.db";
       },
       "prefs.db is a folder, not a preferences file"},
      {"a named pipe",
       [](const fs::path& d) {
         mkfifo((d / "prefs.db").c_str(), 0644);
         return d / "prefs.db";
       },
       "prefs.db is a named pipe"},
      {"another program's database",
       [](const fs::path& d) {
         sqlite3* db = nullptr;
         sqlite3_open((d / "prefs.db").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes (body); INSERT INTO notes VALUES ('keep me');",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return d / "prefs.db";
       },
       "it holds another program's table \"notes\"; it is left as it is"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    std::error_code ec;
    fs::remove_all(dir_ / "prefs.db", ec);
    const fs::path prefs = row.make(dir_);
    const fs::file_type type = fs::symlink_status(prefs).type();
    auto bytes = [&] {
      if (type != fs::file_type::regular) return std::string();
      std::ifstream in(prefs, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    Run r = run("set pref TotalCash 500\nget pref TotalCash\n", prefs);
    EXPECT_EQ(r.out, "500\n");
    EXPECT_THAT(r.err, HasSubstr(row.says));
    EXPECT_THAT(r.err, Not(HasSubstr("another Night Haul")));
    EXPECT_THAT(r.err, HasSubstr("progress of this session was not saved"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fs::symlink_status(prefs).type(), type);
    EXPECT_EQ(bytes(), before) << "the file was written";
  }
}

// A second game on a store in use is refused in one line, with exit status 1.
TEST_F(NighthaulSavedProgress, ASecondGameIsRefusedInOneLine) {
  const fs::path prefs = dir_ / "prefs.db";
  std::ostringstream messages;
  auto first = SqlitePreferenceStore::open(prefs, messages);
  ASSERT_NE(first, nullptr) << messages.str();
  Run second = run("get pref TotalCash\n", prefs);
  EXPECT_EQ(second.err,
            "another Night Haul is already using " + prefs.string() + "; close it and try again\n");
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.status, 1);
}

// Entering the garage writes back the selected truck and the music switch; on a full disk that
// is no change: no error line, nothing unsaved, exit status 0.
TEST_F(NighthaulSavedProgress, EnteringTheGarageAgainOnAFullDiskChangesNothing) {
  const fs::path prefs = dir_ / "prefs.db";
  Run first = run("load Garage\n", prefs);
  ASSERT_EQ(first.status, 0) << first.out << first.err;

  Run full = run("load Garage\nget pref Vehicle0\n", prefs, [] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  });
  EXPECT_THAT(full.out, Not(HasSubstr("error:")));
  EXPECT_EQ(full.err, "");
  EXPECT_EQ(full.status, 0) << full.out;
}

// A purchase on a disk that takes no more bytes: the session goes on with it, each failing write
// is an error line at its command, the exit says what is lost with status 1; a later run shows
// the file as it was.
TEST_F(NighthaulSavedProgress, APurchaseOnAFullDiskIsReportedAtOnceAndAtExit) {
  const fs::path prefs = dir_ / "prefs.db";
  Run first = run("set pref TotalCash 2000\nset pref Vehicle0 1\n", prefs);
  ASSERT_EQ(first.status, 0) << first.out << first.err;

  // With SIGXFSZ ignored, a write past the limit fails as on a full disk.
  Run full =
      run("load Garage\n"
          "click /Canvas/Next\n"
          "click /Canvas/Buy\n"
          "get active /Canvas/Bought\n"
          "get pref TotalCash\n"
          "get pref Vehicle1\n",
          prefs, [] {
            signal(SIGXFSZ, SIG_IGN);
            rlimit none{};
            getrlimit(RLIMIT_FSIZE, &none);
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
          });
  std::vector<std::string> lines;
  {
    std::istringstream in(full.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 5u) << full.out;
  // The purchase's two writes fail at the click, after which the panel shows and the coins are
  // spent in the session.
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_THAT(tail[0], HasSubstr("error: could not save the preference \"TotalCash\""));
  EXPECT_THAT(tail[1], HasSubstr("error: could not save the preference \"Vehicle1\""));
  EXPECT_EQ(tail[2], "true");
  EXPECT_EQ(tail[3], "0");
  EXPECT_EQ(tail[4], "1");
  EXPECT_THAT(full.err, HasSubstr("change(s) made in this session are not saved to"));
  EXPECT_THAT(full.err, HasSubstr("progress of this session was not saved"));
  EXPECT_EQ(full.status, 1);

  Run after = run("get pref TotalCash\nget pref Vehicle1\n", prefs);
  EXPECT_EQ(after.out, "2000\n0\n");
  EXPECT_EQ(after.status, 0) << after.err;
}

}  // namespace
}  // namespace nh
