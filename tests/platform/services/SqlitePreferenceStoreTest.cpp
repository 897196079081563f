#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "TestHelpers.h"
#include "platform/PreferenceStoreCases.h"
#include "platform/services/SqlitePreferenceStore.h"

namespace nh {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  return p.string() + std::string(suffix);
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Sets or clears a file's immutable flag (needs root, and a file system that has the flag).
bool setImmutable(const fs::path& p, bool on) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

// Empties a folder whatever the tests left in it: immutable files, folders without write bits.
void emptyFolder(const fs::path& dir) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec)) continue;
    if (it->is_directory(ec)) chmod(it->path().c_str(), 0755);
    if (it->is_regular_file(ec)) setImmutable(it->path(), false);
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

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

// The exit status of a child whose row cannot run on this machine; its message says why.
constexpr int kSkipped = 77;

// Reads a file whatever its permission bits say ("" when there is none), leaving them as they were.
std::string readAnyway(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  chmod(p.c_str(), 0600);
  std::string bytes = readFile(p);
  chmod(p.c_str(), st.st_mode & 07777);
  return bytes;
}

// In a child run as root, becomes an ordinary user, so that permission bits apply.
std::string dropRoot() {
  if (geteuid() != 0) return "";
  constexpr uid_t kNobody = 65534;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    return std::string("cannot become an ordinary user: ") + std::strerror(errno);
  }
  return "";
}

// In a child: a mount table of its own, so that what it mounts goes away with it. Root gets one
// directly; anyone else through a user namespace where available. "" on success, else why not.
std::string privateMounts() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  } else {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("no user namespaces here: ") + std::strerror(errno);
    }
    writeFile("/proc/self/setgroups", "deny");
    writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("private mounts: ") + std::strerror(errno);
  }
  return "";
}

// In a child: a small memory file system at `at` (folder made when missing).
std::string mountSmallDisk(const fs::path& at, int kilobytes) {
  if (std::string why = privateMounts(); !why.empty()) return why;
  fs::create_directories(at);
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  if (mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return std::string("mounting a tmpfs: ") + std::strerror(errno);
  }
  return "";
}

// A disk that can be filled and freed again: a small tmpfs where one can be mounted, else a limit
// on the size of files this process writes (with SIGXFSZ ignored, writes fail as on a full disk).
class FillableDisk {
 public:
  // In a child; `folder` is where stores go.
  explicit FillableDisk(const fs::path& folder) : folder_(folder) {
    why_ = mountSmallDisk(folder, 256);
    if (!why_.empty()) {
      fs::create_directories(folder);
      signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &unlimited_);
    }
  }
  bool isTmpfs() const { return why_.empty(); }
  const std::string& whyNoTmpfs() const { return why_; }

  void fill() {
    if (!isTmpfs()) {
      rlimit none = unlimited_;
      none.rlim_cur = 0;
      setrlimit(RLIMIT_FSIZE, &none);
      return;
    }
    int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial page too.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  void free() {
    if (!isTmpfs()) {
      setrlimit(RLIMIT_FSIZE, &unlimited_);
      return;
    }
    ::unlink((folder_ / "filler").c_str());
  }

 private:
  fs::path folder_;
  std::string why_;
  rlimit unlimited_{};
};

// Checks made in a child process, where the test framework cannot record them: each failure is one
// line on `out`, and the child's status is 1 when any failed.
struct ChildChecks {
  std::ostream& out;
  int failed = 0;
  void operator()(bool ok, const std::string& what) {
    if (!ok) {
      out << "FAILED: " << what << '\n';
      ++failed;
    }
  }
  int status() const { return failed == 0 ? 0 : 1; }
};

// A file system under SQLite whose reads fail as a dying disk's do: every other call goes to the
// default one. Installed as the default in a child only.
struct FailingReadsFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* realFile(sqlite3_file* f) {
  return reinterpret_cast<FailingReadsFile*>(f)->real;
}

const sqlite3_io_methods kFailingReadsMethods = {
    1,
    [](sqlite3_file* f) { return realFile(f)->pMethods->xClose(realFile(f)); },
    [](sqlite3_file*, void*, int, sqlite3_int64) { return SQLITE_IOERR_READ; },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return realFile(f)->pMethods->xWrite(realFile(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 n) {
      return realFile(f)->pMethods->xTruncate(realFile(f), n);
    },
    [](sqlite3_file* f, int flags) { return realFile(f)->pMethods->xSync(realFile(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* n) {
      return realFile(f)->pMethods->xFileSize(realFile(f), n);
    },
    [](sqlite3_file* f, int l) { return realFile(f)->pMethods->xLock(realFile(f), l); },
    [](sqlite3_file* f, int l) { return realFile(f)->pMethods->xUnlock(realFile(f), l); },
    [](sqlite3_file* f, int* r) {
      return realFile(f)->pMethods->xCheckReservedLock(realFile(f), r);
    },
    [](sqlite3_file* f, int op, void* arg) {
      return realFile(f)->pMethods->xFileControl(realFile(f), op, arg);
    },
    [](sqlite3_file* f) { return realFile(f)->pMethods->xSectorSize(realFile(f)); },
    [](sqlite3_file* f) { return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f)); },
};

void installFailingReads() {
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  auto* vfs = new sqlite3_vfs(*real);  // lives as long as the child
  vfs->zName = "failing-reads";
  vfs->szOsFile = static_cast<int>(sizeof(FailingReadsFile)) + real->szOsFile;
  vfs->pAppData = real;
  vfs->xOpen = [](sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* out) {
    auto* wrapped = reinterpret_cast<FailingReadsFile*>(f);
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    auto* base = static_cast<sqlite3_vfs*>(self->pAppData);
    const int rc = base->xOpen(base, name, wrapped->real, flags, out);
    wrapped->base.pMethods = rc == SQLITE_OK ? &kFailingReadsMethods : nullptr;
    return rc;
  };
  sqlite3_vfs_register(vfs, 1);
}

// Puts a store with a little progress at `p`.
void makeStore(const fs::path& p) {
  std::ostringstream ignored;
  auto store = SqlitePreferenceStore::open(p, ignored);
  if (!store) return;
  store->setInt("TotalCash", 500);
  store->setString("Level", "0");
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/nh-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ / "prefs.db";
    // Children that drop root to test permissions still reach the folder.
    chmod(dir_.c_str(), 0755);
  }
  void TearDown() override {
    emptyFolder(dir_);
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

// A file written by something else may hold integers wider than the store's: those are refused
// with a message, never read as their low 32 bits; the widest that fit are read as they are.
TEST_F(SqlitePreferenceStoreTest, IntegersWiderThan32BitsInTheFileAreRefusedNotTruncated) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
                     "INSERT INTO prefs VALUES ('Wide', 4294967303), ('JustOver', 2147483648),"
                     "  ('JustUnder', -2147483649), ('Max', 2147483647),"
                     "  ('Min', -2147483648);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  for (const char* key : {"Wide", "JustOver", "JustUnder"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->hasKey(key));
    EXPECT_THAT(messages_.str(), HasSubstr(std::string("ignoring the preference \"") + key));
  }
  EXPECT_THAT(messages_.str(), HasSubstr("4294967303 is not a 32-bit integer"));
  EXPECT_EQ(store->getInt("Max"), 2147483647);
  EXPECT_EQ(store->getInt("Min"), -2147483647 - 1);
}

// Another program reading the file (a backup, a database browser) for longer than the store
// waits: the commit fails with the write's transaction still open, and the store rolls it back,
// so the next change once the reader is gone saves both.
TEST_F(SqlitePreferenceStoreTest, ACommitRefusedByAReaderIsRolledBackAndSavedLater) {
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  store->setInt("TotalCash", 500);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  store->setInt("TotalCash", 900);  // waits out the busy timeout
  EXPECT_EQ(store->unsavedCount(), 1);
  EXPECT_EQ(store->notice(), "Progress could not be saved: the save file is in use");
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);

  store->setInt("Vehicle1", 1);
  EXPECT_EQ(store->unsavedCount(), 0) << messages_.str();
  EXPECT_EQ(store->notice(), "");
  store.reset();
  store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  EXPECT_EQ(store->getInt("TotalCash"), 900);
  EXPECT_EQ(store->getInt("Vehicle1"), 1);
}

TEST_F(SqlitePreferenceStoreTest, CreatesMissingFoldersAndKeepsOneFile) {
  path_ = dir_ / "data" / "nighthaul" / "prefs.db";
  auto store = open();
  ASSERT_NE(store, nullptr) << messages_.str();
  store->setInt("TotalCash", 500);
  EXPECT_TRUE(fs::is_regular_file(path_));
  EXPECT_EQ(store->path(), path_);
}

// SQLite's own tables beside ours (the statistics a database browser's ANALYZE adds) are no
// other program's: the store opens and saves as before.
TEST_F(SqlitePreferenceStoreTest, SqlitesOwnTablesBesideOursAreNoForeignContent) {
  makeStore(path_);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  auto store = open();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->mode(), SqlitePreferenceStore::Mode::saving) << messages_.str();
  EXPECT_EQ(store->getInt("TotalCash"), 500);
  EXPECT_EQ(messages_.str(), "");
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
  test::ScopedEnv home("HOME", "/home/p");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    test::ScopedEnv dataHome("XDG_DATA_HOME", row.dataHome);
    EXPECT_EQ(SqlitePreferenceStore::defaultPath(), fs::path(row.expected));
  }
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

// Things standing at the path that are not a store file are never moved, renamed or written: the
// session runs unsaved and says what it found.
TEST_F(SqlitePreferenceStoreTest, WhatIsNotARegularFileIsLeftAsItIs) {
  struct Row {
    const char* why;
    std::function<fs::path(const fs::path& dir)> make;  // what to put there; the path to open
    const char* found;                                  // the message's words for it
    mode_t type;
  };
  const Row rows[] = {
      {"a folder, with a file in it",
       [](const fs::path& d) {
         fs::create_directory(d / "prefs.db");
         writeFile(d / "prefs.db" / "inside.txt", "kept");
         return d / "prefs.db";
       },
       "prefs.db is a folder, not a preferences file", S_IFDIR},
      // Opening must not wait for a writer either.
      {"a named pipe",
       [](const fs::path& d) {
         mkfifo((d / "prefs.db").c_str(), 0644);
         return d / "prefs.db";
       },
       "prefs.db is a named pipe", S_IFIFO},
      {"a socket",
       [](const fs::path& d) {
         fs::path p = d / "prefs.db";
         int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
         (void)bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
         ::close(s);
         return p;
       },
       "prefs.db is a socket", S_IFSOCK},
      // Run as root, moving aside used to rename the null device itself.
      {"the null device", [](const fs::path&) { return fs::path("/dev/null"); },
       "/dev/null is a character device", S_IFCHR},
      {"a link to the null device",
       [](const fs::path& d) {
         fs::create_symlink("/dev/null", d / "prefs.db");
         return d / "prefs.db";
       },
       "/dev/null is a character device", S_IFCHR},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    emptyFolder(dir_);
    const fs::path at = row.make(dir_);
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(dir_)) before.insert(entry.path());

    messages_.str("");
    auto store = SqlitePreferenceStore::open(at, messages_);
    ASSERT_NE(store, nullptr) << messages_.str();
    EXPECT_EQ(store->mode(), SqlitePreferenceStore::Mode::unsaved);
    EXPECT_THAT(messages_.str(), HasSubstr(row.found));
    EXPECT_THAT(messages_.str(), HasSubstr("nothing will be saved this session"));
    EXPECT_THAT(messages_.str(), Not(HasSubstr("another Night Haul")));
    EXPECT_FALSE(store->notice().empty());

    // The session still plays; its changes are counted as not saved.
    store->setInt("TotalCash", 500);
    EXPECT_EQ(store->getInt("TotalCash"), 500);
    EXPECT_EQ(store->close(), 1);
    EXPECT_THAT(messages_.str(), HasSubstr("1 change(s) made in this session are not saved"));

    struct stat after {};
    ASSERT_EQ(::stat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, row.type);
    std::set<fs::path> now;
    for (const auto& entry : fs::directory_iterator(dir_)) now.insert(entry.path());
    EXPECT_EQ(now, before) << "something was added, renamed or removed beside the store";
    for (const char* beside : {".lock", "-journal"}) {
      EXPECT_FALSE(pathExists(withSuffix("/dev/null", beside))) << beside;
    }
    if (row.type == S_IFDIR) {
      EXPECT_EQ(readFile(at / "inside.txt"), "kept");
    }
  }
}

// Failures that say nothing about the file's content leave it exactly as it is, name what failed,
// and keep the hint about another running game for that case alone.
TEST_F(SqlitePreferenceStoreTest, FailuresThatSayNothingAboutTheContentLeaveTheFileAlone) {
  struct Row {
    const char* why;
    // In the parent: what to put at the path. In the child: what to change about the process; a
    // reason when the row cannot run here.
    std::function<fs::path(const fs::path& dir)> make;
    std::function<std::string()> inChild;
    const char* says;
  };
  auto nothing = [] { return std::string(); };
  const Row rows[] = {
      {"no permission to read the file",
       [&](const fs::path& d) {
         makeStore(d / "prefs.db");
         chmod((d / "prefs.db").c_str(), 0);
         return d / "prefs.db";
       },
       dropRoot, "Permission denied"},
      {"too many open files",
       [&](const fs::path& d) {
         makeStore(d / "prefs.db");
         return d / "prefs.db";
       },
       [] {
         // The lowest free descriptor becomes the limit: the next open fails.
         const int probe = ::open("/dev/null", O_RDONLY);
         ::close(probe);
         rlimit limit{static_cast<rlim_t>(probe), static_cast<rlim_t>(probe)};
         return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::string() : std::string("setrlimit");
       },
       "Too many open files"},
      {"an I/O error reading the file",
       [&](const fs::path& d) {
         makeStore(d / "prefs.db");
         return d / "prefs.db";
       },
       [] {
         installFailingReads();
         return std::string();
       },
       "disk I/O error"},
      {"another program's database at the path",
       [](const fs::path& d) {
         sqlite3* db = nullptr;
         sqlite3_open((d / "prefs.db").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
         return d / "prefs.db";
       },
       nothing, "another program's table"},
      {"another program's database with no table of ours",
       [](const fs::path& d) {
         sqlite3* db = nullptr;
         sqlite3_open((d / "prefs.db").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes (body); INSERT INTO notes VALUES ('keep me');",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return d / "prefs.db";
       },
       nothing, "another program's table \"notes\""},
      {"a folder that cannot be made: a file stands in its way",
       [](const fs::path& d) {
         writeFile(d / "blocker", "a file");
         return d / "blocker" / "prefs.db";
       },
       nothing, "Not a directory"},
      {"a folder the player may not write, and no store yet",
       [](const fs::path& d) {
         fs::create_directory(d / "locked");
         chmod((d / "locked").c_str(), 0555);
         return d / "locked" / "prefs.db";
       },
       dropRoot, "Permission denied"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    emptyFolder(dir_);
    const fs::path at = row.make(dir_);
    std::set<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) before.insert(entry.path());
    const std::string bytes = readAnyway(at);

    ChildResult child = runInChild([&](std::ostream& out) {
      if (std::string reason = row.inChild(); !reason.empty()) {
        out << reason;
        return kSkipped;
      }
      std::ostringstream messages;
      auto store = SqlitePreferenceStore::open(at, messages);
      out << messages.str();
      if (!store) return 2;
      return store->mode() == SqlitePreferenceStore::Mode::unsaved ? 0 : 3;
    });
    if (child.exitStatus == kSkipped) {
      std::cout << "[ SKIPPED ROW ] " << row.why << ": " << child.messages << '\n';
      continue;
    }
    EXPECT_EQ(child.exitStatus, 0) << child.messages;
    EXPECT_THAT(child.messages, HasSubstr(row.says));
    EXPECT_THAT(child.messages, HasSubstr("nothing will be saved this session"));
    EXPECT_THAT(child.messages, Not(HasSubstr("another Night Haul")));
    EXPECT_THAT(child.messages, Not(HasSubstr("moved")));
    std::set<fs::path> now;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) now.insert(entry.path());
    EXPECT_EQ(now, before) << "something was added, renamed or removed";
    EXPECT_EQ(readAnyway(at), bytes) << "the file was changed";
  }
}

// The lock is on the file, so a second game meets it however it spells the path.
TEST_F(SqlitePreferenceStoreTest, ASecondGameIsRefusedHoweverThePathIsWritten) {
  fs::create_directory(dir_ / "sub");
  auto first = open();
  ASSERT_NE(first, nullptr);
  first->setInt("TotalCash", 700);
  fs::create_symlink(path_, dir_ / "link.db");
  fs::create_hard_link(path_, dir_ / "hard.db");
  struct Row {
    const char* why;
    fs::path path;
    fs::path workingDir;  // for a relative path
  };
  const Row rows[] = {
      {"a symbolic link", dir_ / "link.db", {}},
      {"a hard link", dir_ / "hard.db", {}},
      {"a path through ..", dir_ / "sub" / ".." / "prefs.db", {}},
      {"a relative path", "sub/../prefs.db", dir_},
  };
  std::set<fs::path> before;
  for (const auto& entry : fs::directory_iterator(dir_)) before.insert(entry.path());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    ChildResult second = runInChild([&](std::ostream& messages) {
      if (!row.workingDir.empty() && chdir(row.workingDir.c_str()) != 0) return 2;
      return SqlitePreferenceStore::open(row.path, messages) == nullptr ? 0 : 1;
    });
    EXPECT_EQ(second.exitStatus, 0) << "the second game opened the store: " << second.messages;
    EXPECT_THAT(second.messages, HasSubstr("another Night Haul is already using"));
  }
  std::set<fs::path> now;
  for (const auto& entry : fs::directory_iterator(dir_)) now.insert(entry.path());
  EXPECT_EQ(now, before);
  first->setInt("Vehicle1", 1);

  // Once the first game has gone, any of the names opens the same progress.
  first.reset();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    ChildResult later = runInChild([&](std::ostream& messages) {
      if (!row.workingDir.empty() && chdir(row.workingDir.c_str()) != 0) return 2;
      auto store = SqlitePreferenceStore::open(row.path, messages);
      if (!store) return 1;
      return store->getInt("TotalCash") == 700 && store->getInt("Vehicle1") == 1 ? 0 : 3;
    });
    EXPECT_EQ(later.exitStatus, 0) << later.messages;
  }
}

// A store that can be read but not written runs read-only: its progress plays, one warning says
// nothing will be saved, later changes neither reach the file nor report a failure each.
TEST_F(SqlitePreferenceStoreTest, ReadOnlyMediaRunReadOnlyWithOneWarning) {
  struct Row {
    const char* why;
    // In the child: makes the store at the path it returns in `store`; a reason when the row
    // cannot run here.
    std::function<std::string(const fs::path& dir, fs::path& store)> prepare;
    const char* says;
  };
  const Row rows[] = {
      {"a read-only file system",
       [](const fs::path& d, fs::path& store) {
         store = d / "media" / "prefs.db";
         if (std::string why = mountSmallDisk(d / "media", 256); !why.empty()) return why;
         makeStore(store);
         if (mount(nullptr, (d / "media").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
           return std::string("remounting read-only: ") + std::strerror(errno);
         }
         return std::string();
       },
       "Read-only file system"},
      {"an immutable file",
       [](const fs::path& d, fs::path& store) {
         store = d / "prefs.db";
         makeStore(store);
         if (!setImmutable(store, true)) {
           return std::string("cannot make a file immutable here: ") + std::strerror(errno);
         }
         return std::string();
       },
       "Operation not permitted"},
      {"a file the player may not write",
       [](const fs::path& d, fs::path& store) {
         store = d / "prefs.db";
         makeStore(store);
         chmod(store.c_str(), 0444);
         return dropRoot();
       },
       "Permission denied"},
      // SQLite writes its journal beside the file.
      {"a folder the player may not write",
       [](const fs::path& d, fs::path& store) {
         store = d / "locked" / "prefs.db";
         makeStore(store);
         chmod(store.c_str(), 0666);
         chmod((d / "locked").c_str(), 0555);
         return dropRoot();
       },
       "its folder cannot be written"},
  };
  int ran = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    emptyFolder(dir_);
    ChildResult child = runInChild([&](std::ostream& out) {
      fs::path at;
      if (std::string why = row.prepare(dir_, at); !why.empty()) {
        out << why;
        return kSkipped;
      }
      ChildChecks check{out};
      const std::string bytes = readFile(at);
      std::ostringstream messages;
      auto store = SqlitePreferenceStore::open(at, messages);
      if (!store) {
        out << messages.str();
        return 2;
      }
      check(store->mode() == SqlitePreferenceStore::Mode::readOnly, "read-only mode");
      check(store->getInt("TotalCash") == 500 && store->getString("Level") == "0",
            "the saved progress plays");
      const std::string warning = messages.str();
      check(std::count(warning.begin(), warning.end(), '\n') == 1, "one warning: " + warning);
      check(warning.find("nothing will be saved this session") != std::string::npos &&
                warning.find(row.says) != std::string::npos,
            "the warning says why: " + warning);
      check(store->notice().find("read-only") != std::string::npos, "notice: " + store->notice());

      store->setInt("TotalCash", 900);
      check(store->getInt("TotalCash") == 900, "the session has its change");
      check(store->unsavedCount() == 1, "one change not saved");
      store->setInt("TotalCash", 500);
      check(store->unsavedCount() == 0, "back to the saved value is no change");
      store->setInt("Vehicle1", 1);
      check(messages.str() == warning, "no message per change: " + messages.str());
      check(store->close() == 1, "one change lost at close");
      check(messages.str().find("1 change(s) made in this session are not saved") !=
                std::string::npos,
            "close says so: " + messages.str());
      check(readFile(at) == bytes, "the file is unchanged");
      check(!pathExists(withSuffix(at, "-journal")), "no journal");
      setImmutable(at, false);
      return check.status();
    });
    if (child.exitStatus == kSkipped) {
      std::cout << "[ SKIPPED ROW ] " << row.why << ": " << child.messages << '\n';
      continue;
    }
    ++ran;
    EXPECT_EQ(child.exitStatus, 0) << child.messages;
  }
  if (ran == 0) GTEST_SKIP() << "no read-only medium can be made on this machine";
}

// A full disk: a store cannot be created (and leaves no empty file); a failed write is reported at
// once, kept, shown as a notice until a later write lands it, and counted at close.
TEST_F(SqlitePreferenceStoreTest, AFullDiskIsNeverASilentLoss) {
  ChildResult child = runInChild([&](std::ostream& out) {
    FillableDisk disk(dir_ / "disk");
    out << (disk.isTmpfs() ? "on a small tmpfs\n"
                           : "with a file-size limit (" + disk.whyNoTmpfs() + ")\n");
    ChildChecks check{out};
    std::ostringstream messages;

    const fs::path fresh = dir_ / "disk" / "fresh.db";
    disk.fill();
    auto none = SqlitePreferenceStore::open(fresh, messages);
    check(none != nullptr && none->mode() == SqlitePreferenceStore::Mode::unsaved,
          "a store that cannot be created runs unsaved: " + messages.str());
    check(messages.str().find("no file was left there") != std::string::npos,
          "it says no file was left: " + messages.str());
    none.reset();
    check(!pathExists(fresh) && !pathExists(withSuffix(fresh, "-journal")),
          "no empty file is left behind");
    disk.free();

    const fs::path at = dir_ / "disk" / "prefs.db";
    auto store = SqlitePreferenceStore::open(at, messages);
    if (!store) return 2;
    std::vector<std::string> reported;
    store->reportFailuresTo([&](const std::string& line) { reported.push_back(line); });
    store->setInt("TotalCash", 2000);
    check(store->notice().empty(), "no notice while saving works");

    disk.fill();
    // A purchase: the coins go and the truck comes in the session, though the disk takes neither.
    store->setInt("TotalCash", 0);
    store->setInt("Vehicle1", 1);
    check(reported.size() == 2, "each failed write is reported at once");
    for (const auto& line : reported) {
      check(line.find("could not save the preference") != std::string::npos, line);
    }
    check(store->getInt("TotalCash") == 0 && store->getInt("Vehicle1") == 1, "the session goes on");
    check(store->notice() == "Progress could not be saved: the disk is full",
          "notice: " + store->notice());
    check(store->unsavedCount() == 2, "two changes held");

    check(!store->retry(), "a retry on the full disk saves nothing");
    check(reported.size() == 3, "and says so");
    disk.free();
    check(store->retry(), "once space is back a retry lands both, with no change needed");
    check(store->unsavedCount() == 0, "nothing is left unsaved");
    check(store->notice().empty(), "the notice goes once saved: " + store->notice());
    store->setInt("Music", 1);

    disk.fill();
    store->setInt("Vehicle2", 1);
    check(store->close() == 1, "a change still unsaved at close is counted");
    check(
        messages.str().find("1 change(s) made in this session are not saved") != std::string::npos,
        "and said: " + messages.str());
    disk.free();

    store = SqlitePreferenceStore::open(at, messages);
    if (!store) return 3;
    check(store->getInt("TotalCash") == 0 && store->getInt("Vehicle1") == 1 &&
              store->getInt("Music") == 1 && !store->hasKey("Vehicle2"),
          "the file holds what was saved");
    return check.status();
  });
  EXPECT_EQ(child.exitStatus, 0) << child.messages;
  RecordProperty("disk", child.messages.substr(0, child.messages.find('\n')));
}

// On a full disk, storing what the file already holds changes nothing: no write is tried, no
// failure is reported, nothing is counted as unsaved (entering the garage rewrites the selected
// truck and the music switch every time).
TEST_F(SqlitePreferenceStoreTest, RewritingASavedValueOnAFullDiskIsNoChange) {
  struct Row {
    const char* why;
    std::function<void(SqlitePreferenceStore&)> change;
    int reported;  // failed writes reported: only those of real changes
    int unsaved;   // changes the session holds afterwards
  };
  const Row rows[] = {
      // The commonest: an integer written back as it is.
      {"the same integer", [](SqlitePreferenceStore& s) { s.setInt("Vehicle0", 1); }, 0, 0},
      {"the same string", [](SqlitePreferenceStore& s) { s.setString("Name", "rig"); }, 0, 0},
      // Deleting what the file does not hold.
      {"deleting a key the file lacks", [](SqlitePreferenceStore& s) { s.deleteKey("None"); }, 0,
       0},
      // A failed change set back to the file's value is no longer a change.
      {"a failed change set back",
       [](SqlitePreferenceStore& s) {
         s.setInt("TotalCash", 1);
         s.setInt("TotalCash", 2000);
       },
       1, 0},
      // Another failed change stays pending; the unchanged write does not report it again.
      {"an unchanged write beside a pending change",
       [](SqlitePreferenceStore& s) {
         s.setInt("Music", 1);
         s.setInt("Vehicle0", 1);
       },
       1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    ChildResult child = runInChild([&](std::ostream& out) {
      FillableDisk disk(dir_ / "disk");
      ChildChecks check{out};
      std::ostringstream messages;
      const fs::path at = dir_ / "disk" / "prefs.db";
      fs::remove(at);
      auto store = SqlitePreferenceStore::open(at, messages);
      if (!store) return 2;
      store->setInt("TotalCash", 2000);
      store->setInt("Vehicle0", 1);
      store->setString("Name", "rig");
      std::vector<std::string> reported;
      store->reportFailuresTo([&](const std::string& line) { reported.push_back(line); });

      disk.fill();
      row.change(*store);
      check(static_cast<int>(reported.size()) == row.reported,
            "reported " + std::to_string(reported.size()) + " failure(s)");
      check(store->unsavedCount() == row.unsaved,
            "unsaved: " + std::to_string(store->unsavedCount()));
      check(store->notice().empty() == (row.unsaved == 0), "notice: " + store->notice());
      check(store->close() == row.unsaved, "counted at close");
      disk.free();
      return check.status();
    });
    EXPECT_EQ(child.exitStatus, 0) << child.messages;
  }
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

    const std::string big(std::size_t{64} * 1024, 'x');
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
  EXPECT_EQ(store->getString("Big"), std::string(std::size_t{64} * 1024, 'x'));
  EXPECT_EQ(store->getInt("Vehicle3"), 1);
  EXPECT_EQ(store->getInt("Music"), 1);
}

}  // namespace
}  // namespace nh
