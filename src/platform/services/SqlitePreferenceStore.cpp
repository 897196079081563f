#include "platform/services/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <ostream>
#include <system_error>

#include "platform/services/UserFolders.h"

namespace nh {

namespace fs = std::filesystem;

namespace {

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

// Milliseconds to wait when some other program (a database browser, a backup tool) briefly holds
// the file's own lock.
constexpr int kBusyTimeoutMs = 2000;

constexpr std::string_view kNothingSaved = "nothing will be saved this session";

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  std::string s = p.string();
  s += suffix;
  return s;
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::string errnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Only SQLite's verdict on the content itself justifies moving a file aside.
bool isDamage(int rc) {
  return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// What stands at a path that is not a regular file, in words.
std::string whatIsAt(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The player's words for a failed write.
std::string failurePhrase(int rc, int systemError) {
  if ((rc & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT ||
      systemError == EFBIG) {
    return "the disk is full";
  }
  switch (rc & 0xff) {
    case SQLITE_READONLY:
      return "the save file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the save file is in use";
    case SQLITE_IOERR:
      return "the disk could not be written";
    default:
      return "the save file could not be written";
  }
}

bool sameValue(const MemoryPreferenceStore::Value* a, const MemoryPreferenceStore::Value* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

// The integrity check's report is many lines; one finding is enough for a message.
std::string firstFinding(std::string_view report) {
  while (!report.empty()) {
    size_t end = report.find('\n');
    std::string_view line = report.substr(0, end);
    if (!line.empty() && !line.starts_with("***")) return std::string(line);
    if (end == std::string_view::npos) break;
    report.remove_prefix(end + 1);
  }
  return "integrity check failed";
}

std::string stampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

void SqlitePreferenceStore::DatabaseCloser::operator()(sqlite3* db) const {
  sqlite3_close(db);
}

void SqlitePreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

fs::path SqlitePreferenceStore::defaultPath() {
  return xdgFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "nighthaul" / "prefs.db";
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const fs::path& path,
                                                                   std::ostream& messages) {
  // Absolute, so that SQLite never reads a name like ":memory:" or "file:..." as a special one;
  // links and ".." resolved, so that the journal sits beside the real file and moving aside moves
  // the file, not a link to it.
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  if (ec) full = path;
  fs::path resolved = fs::weakly_canonical(full, ec);
  if (!ec) full = resolved;

  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(full, messages));
  if (store->start() == Start::busy) return nullptr;
  return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path path, std::ostream& messages)
    : path_(std::move(path)), messages_(messages) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  close();
}

int SqlitePreferenceStore::close() {
  if (closed_) return unsavedCount();
  closed_ = true;
  std::string error;
  if (mode_ == Mode::saving && !unsaved_.empty() && writeUnsaved(error)) unsaved_.clear();
  if (!unsaved_.empty()) {
    messages_ << unsaved_.size() << " change(s) made in this session are not saved to "
              << path_.string() << " ("
              << (mode_ == Mode::saving ? error : std::string(kNothingSaved)) << ")\n";
  }
  detach();
  // The lock goes last, once SQLite has closed the file.
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
  return unsavedCount();
}

std::string SqlitePreferenceStore::busyMessage(const std::string& shown) {
  return "another Night Haul is already using " + shown + "; close it and try again";
}

SqlitePreferenceStore::Start SqlitePreferenceStore::openAndLock(bool& created,
                                                                std::string& failure) {
  const std::string shown = path_.string();
  created = false;
  // O_NONBLOCK: opening must never wait (a named pipe would); it changes nothing for a file.
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  struct stat seen {};
  bool exists = ::stat(path_.c_str(), &seen) == 0;
  if (!exists && errno != ENOENT) {
    failure = "cannot reach the preferences file " + shown + ": " + errnoText(errno);
    return Start::ready;
  }
  // Checked before opening: opening a device can have effects of its own.
  if (exists && !S_ISREG(seen.st_mode)) {
    failure =
        shown + " is " + whatIsAt(seen.st_mode) + ", not a preferences file; it is left as it is";
    return Start::ready;
  }
  if (!exists) {
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    if (ec) {
      failure = "cannot create the preferences folder " + path_.parent_path().string() + ": " +
                ec.message();
      return Start::ready;
    }
  }

  int fd = -1;
  std::string readOnlyWhy;
  if (!exists) {
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0644);
    if (fd >= 0) {
      created = true;
    } else if (errno != EEXIST) {  // EEXIST: another game made it just now
      failure = "cannot create the preferences file " + shown + ": " + errnoText(errno);
      return Start::ready;
    }
  }
  if (fd < 0) {
    fd = ::open(path_.c_str(), O_RDWR | kFlags);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM || errno == ETXTBSY)) {
      readOnlyWhy = errnoText(errno);
      fd = ::open(path_.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
      failure = "cannot open the preferences file " + shown + ": " + errnoText(errno) +
                "; it is left as it is";
      return Start::ready;
    }
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    failure =
        shown + " is " + whatIsAt(opened.st_mode) + ", not a preferences file; it is left as it is";
    ::close(fd);
    return Start::ready;
  }
  fileFd_ = fd;

  // The lock is on the file, not on its name: a link or another spelling of the path meets it.
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EWOULDBLOCK) {
      messages_ << busyMessage(shown) << '\n';
      return Start::busy;
    }
    // No locks here (some network file systems): nothing keeps a second game away, so this one
    // does not write.
    if (readOnlyWhy.empty()) readOnlyWhy = "it cannot be locked: " + errnoText(error);
    break;
  }
  // SQLite writes its journal beside the file, so the folder must take new files too.
  if (readOnlyWhy.empty() &&
      faccessat(AT_FDCWD, path_.parent_path().c_str(), W_OK, AT_EACCESS) != 0) {
    readOnlyWhy = "its folder cannot be written: " + errnoText(errno);
  }
  if (!readOnlyWhy.empty()) runReadOnly(readOnlyWhy);
  return Start::ready;
}

SqlitePreferenceStore::Start SqlitePreferenceStore::start() {
  const std::string shown = path_.string();
  mode_ = Mode::saving;
  bool created = false;
  std::string failure;
  if (openAndLock(created, failure) == Start::busy) return Start::busy;
  if (fileFd_ < 0) {
    runUnsaved(failure);
    return Start::ready;
  }

  std::string reason;
  Attempt attempt = attach(reason);
  if (attempt == Attempt::damaged && mode_ == Mode::saving) {
    detach();
    fs::path movedTo;
    std::string moveError;
    if (!moveAside(movedTo, moveError)) {
      runUnsaved("the preferences file " + shown + " cannot be read (" + reason +
                 ") and cannot be moved aside (" + moveError + "); it is left as it is");
      return Start::ready;
    }
    messages_ << "the preferences file " << shown << " could not be read (" << reason
              << "); it was moved to " << movedTo.string()
              << " and the game goes on with fresh preferences\n";
    // The old file keeps its lock until the fresh one holds its own.
    const int oldFd = fileFd_;
    fileFd_ = -1;
    const Start fresh = openAndLock(created, failure);
    ::close(oldFd);
    if (fresh == Start::busy) return Start::busy;
    if (fileFd_ < 0) {
      runUnsaved(failure);
      return Start::ready;
    }
    attempt = attach(reason);
  }
  if (attempt == Attempt::opened) return Start::ready;

  detach();
  if (created) removeCreatedFile();
  if (attempt == Attempt::damaged) {
    runUnsaved("the preferences file " + shown + " cannot be read (" + reason +
               ") and, as it cannot be written, it is not moved aside; it is left as it is");
  } else {
    runUnsaved("cannot open the preferences file " + shown + ": " + reason +
               (created ? "; no file was left there" : "; it is left as it is"));
  }
  return Start::ready;
}

void SqlitePreferenceStore::runUnsaved(const std::string& what) {
  detach();
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
  mode_ = Mode::unsaved;
  cache_.clear();
  saved_.clear();
  noticeText_ = "Progress will not be saved this session: the save file cannot be used";
  messages_ << what << "; the game starts from default progress and " << kNothingSaved << '\n';
}

void SqlitePreferenceStore::runReadOnly(const std::string& why) {
  mode_ = Mode::readOnly;
  noticeText_ = "Progress will not be saved this session: the save file is read-only";
  messages_ << "the preferences file " << path_.string() << " cannot be written (" << why
            << "); the game goes on with the progress saved in it, and " << kNothingSaved << '\n';
}

void SqlitePreferenceStore::removeCreatedFile() {
  // Only the file this open created, and only while the name still leads to it.
  struct stat ours {
  }, named{};
  if (fstat(fileFd_, &ours) != 0 || ::stat(path_.c_str(), &named) != 0) return;
  if (ours.st_dev != named.st_dev || ours.st_ino != named.st_ino) return;
  ::unlink(path_.c_str());
  for (const char* sidecar : kSidecars) ::unlink(withSuffix(path_, sidecar).c_str());
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::attach(std::string& reason) {
  const bool readOnly = mode_ == Mode::readOnly;
  auto fail = [&](int rc) {
    reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    return isDamage(rc) ? Attempt::damaged : Attempt::failed;
  };
  // Our statements failing to compile on a sound database: some other program's table stands
  // under our name. Its content is no damage, so it is not moved aside.
  auto foreign = [&](int rc) {
    const Attempt a = fail(rc);
    if ((rc & 0xff) == SQLITE_ERROR) reason = "it holds another program's table (" + reason + ")";
    return a;
  };
  cache_.clear();
  saved_.clear();

  sqlite3* raw = nullptr;
  // No SQLITE_OPEN_CREATE: the file exists and is locked by now; SQLite must open that one.
  int rc = sqlite3_open_v2(path_.c_str(), &raw,
                           readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
  db_.reset(raw);  // a handle comes back even when opening fails, and must be closed
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
  {
    struct stat ours {
    }, named{};
    if (fstat(fileFd_, &ours) != 0 || ::stat(path_.c_str(), &named) != 0 ||
        ours.st_dev != named.st_dev || ours.st_ino != named.st_ino) {
      reason = "the file was replaced while it was being opened";
      return Attempt::failed;
    }
  }

  // The first read of the file; garbage shows up here as "file is not a database".
  {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check", -1, &check, nullptr);
    Statement owned(check);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) return fail(rc);
    const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
      reason = "damaged: " + firstFinding(verdict ? verdict : "");
      return Attempt::damaged;
    }
  }

  // Another program's database: anything in it but our table (and that table's own index) and
  // SQLite's own tables (statistics a database browser may have added). Its content is sound, so
  // it is neither moved aside nor given a table of ours; checked before the pragmas below, which
  // would already write to it.
  {
    sqlite3_stmt* raw_other = nullptr;
    rc = sqlite3_prepare_v2(db_.get(),
                            "SELECT type, name FROM sqlite_master WHERE tbl_name <> 'prefs' AND "
                            "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                            "ORDER BY type <> 'table', name LIMIT 1",
                            -1, &raw_other, nullptr);
    Statement other(raw_other);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(other.get());
    if (rc == SQLITE_ROW) {
      auto column = [&](int i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(other.get(), i));
        return std::string(text ? text : "");
      };
      reason = "it holds another program's " + column(0) + " \"" + column(1) + "\"";
      return Attempt::failed;
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }

  sqlite3_stmt* raw_statement = nullptr;
  if (!readOnly) {
    std::string error;
    // A rollback journal, and EXTRA: the journal and the file are synced at every commit and the
    // folder once the journal is deleted, so a stored value outlives a power cut, not only a
    // killed process.
    if (!exec("PRAGMA journal_mode=DELETE", error) || !exec("PRAGMA synchronous=EXTRA", error) ||
        !exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)", error)) {
      reason = error;
      return isDamage(sqlite3_errcode(db_.get())) ? Attempt::damaged : Attempt::failed;
    }
    // The value column has no declared type, so SQLite keeps each value as bound: INTEGER or TEXT.
    rc = sqlite3_prepare_v2(db_.get(), "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
                            -1, &raw_statement, nullptr);
    upsert_.reset(raw_statement);
    if (rc != SQLITE_OK) return foreign(rc);
    rc = sqlite3_prepare_v2(db_.get(), "DELETE FROM prefs WHERE key = ?1", -1, &raw_statement,
                            nullptr);
    remove_.reset(raw_statement);
    if (rc != SQLITE_OK) return foreign(rc);
  } else {
    // A store never written has no table yet, and read-only it cannot get one: it holds nothing.
    rc = sqlite3_prepare_v2(db_.get(),
                            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                            -1, &raw_statement, nullptr);
    Statement exists(raw_statement);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return Attempt::opened;
    if (rc != SQLITE_ROW) return fail(rc);
  }

  rc = sqlite3_prepare_v2(db_.get(), "SELECT key, value FROM prefs", -1, &raw_statement, nullptr);
  Statement all(raw_statement);
  if (rc != SQLITE_OK) return foreign(rc);
  while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
    if (keyText == nullptr) continue;
    std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(all.get(), 0)));
    switch (sqlite3_column_type(all.get(), 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(all.get(), 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
          messages_ << "ignoring the preference \"" << key << "\" in " << path_.string() << ": "
                    << v << " is not a 32-bit integer\n";
        } else {
          cache_.setInt(key, static_cast<int>(v));
          saved_.setInt(key, static_cast<int>(v));
        }
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
        const std::string_view value(text, static_cast<size_t>(sqlite3_column_bytes(all.get(), 1)));
        cache_.setString(key, value);
        saved_.setString(key, value);
        break;
      }
      default:
        messages_ << "ignoring the preference \"" << key << "\" in " << path_.string()
                  << ": it is neither an integer nor a string\n";
        break;
    }
  }
  if (rc != SQLITE_DONE) return fail(rc);

  // SQLite may still have opened the file read-only on its own (a permission it checks itself).
  if (!readOnly && sqlite3_db_readonly(db_.get(), "main") == 1) {
    upsert_.reset();
    remove_.reset();
    runReadOnly("SQLite opened it read-only");
  }
  return Attempt::opened;
}

void SqlitePreferenceStore::detach() {
  upsert_.reset();
  remove_.reset();
  db_.reset();
}

bool SqlitePreferenceStore::moveAside(fs::path& movedTo, std::string& error) {
  // Never overwrite an earlier casualty: a second one in the same second gets a counter.
  std::string base = withSuffix(path_, ".corrupt-" + stampNow()).string();
  for (int n = 1;; ++n) {
    movedTo = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool taken = pathExists(movedTo);
    for (const char* sidecar : kSidecars) taken = taken || pathExists(withSuffix(movedTo, sidecar));
    if (!taken) break;
  }
  // The lock held since open keeps other instances of the game away while the names change.
  std::error_code ec;
  fs::rename(path_, movedTo, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // A journal left beside the old file would be played back into the fresh one.
  for (const char* sidecar : kSidecars) {
    fs::path from = withSuffix(path_, sidecar);
    if (!pathExists(from)) continue;
    fs::rename(from, withSuffix(movedTo, sidecar), ec);
    if (ec) {
      error = "moving " + from.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

int SqlitePreferenceStore::getInt(std::string_view key) const {
  return cache_.getInt(key);
}

std::string SqlitePreferenceStore::getString(std::string_view key) const {
  return cache_.getString(key);
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
  return cache_.hasKey(key);
}

void SqlitePreferenceStore::setInt(std::string_view key, int value) {
  cache_.setInt(key, value);
  save(key);
}

void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
  cache_.setString(key, value);
  save(key);
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
  cache_.deleteKey(key);
  save(key);
}

std::string SqlitePreferenceStore::notice() const {
  if (mode_ == Mode::saving && unsaved_.empty()) return {};
  return noticeText_;
}

bool SqlitePreferenceStore::retry() {
  if (mode_ != Mode::saving || closed_) return unsaved_.empty();
  if (unsaved_.empty()) return true;
  // Writing the first pending key again carries all of them in one transaction.
  save(std::string(*unsaved_.begin()));
  return unsaved_.empty();
}

void SqlitePreferenceStore::noteUnsaved(std::string_view key) {
  // A value set back to what the file holds is no longer a change.
  if (sameValue(cache_.find(key), saved_.find(key))) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
  } else if (unsaved_.find(key) == unsaved_.end()) {
    unsaved_.emplace(key);
  }
}

void SqlitePreferenceStore::save(std::string_view key) {
  // The value the file holds already (a screen writing back what it read): nothing to write, and
  // nothing that can fail; pending changes wait for the next real one or a retry.
  if (mode_ != Mode::saving || closed_ || sameValue(cache_.find(key), saved_.find(key))) {
    noteUnsaved(key);
    return;
  }
  bool retrying = !unsaved_.empty();
  if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
  std::string error;
  if (writeUnsaved(error)) {
    if (retrying) {
      messages_ << "preferences are saved to " << path_.string()
                << " again, including the changes that had failed\n";
    }
    for (const std::string& k : unsaved_) {
      if (const MemoryPreferenceStore::Value* v = cache_.find(k)) {
        if (const int* i = std::get_if<int>(v)) {
          saved_.setInt(k, *i);
        } else {
          saved_.setString(k, std::get<std::string>(*v));
        }
      } else {
        saved_.deleteKey(k);
      }
    }
    unsaved_.clear();
    noticeText_.clear();
    return;
  }
  // The session goes on with the new value; the file catches up at the next save that succeeds.
  report("could not save the preference \"" + std::string(key) + "\" to " + path_.string() + " (" +
         error + "); " + std::to_string(unsaved_.size()) +
         " change(s) are kept for this session and will be saved with the next change");
}

void SqlitePreferenceStore::noteFailure(std::string& error) {
  failedCode_ = sqlite3_extended_errcode(db_.get());
  failedErrno_ = sqlite3_system_errno(db_.get());
  error = sqlite3_errmsg(db_.get());
}

void SqlitePreferenceStore::report(const std::string& line) {
  if (sink_) {
    sink_(line);
  } else {
    messages_ << line << '\n';
  }
}

bool SqlitePreferenceStore::writeUnsaved(std::string& error) {
  auto failed = [&] {
    noticeText_ = "Progress could not be saved: " + failurePhrase(failedCode_, failedErrno_);
    std::string ignored;
    if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK", ignored);
    return false;
  };
  // One transaction, so a retry lands all pending changes together or none of them.
  if (!exec("BEGIN IMMEDIATE", error)) return failed();
  for (const std::string& key : unsaved_) {
    if (!writeRow(key, error)) return failed();
  }
  if (!exec("COMMIT", error)) return failed();
  return true;
}

bool SqlitePreferenceStore::writeRow(const std::string& key, std::string& error) {
  const MemoryPreferenceStore::Value* value = cache_.find(key);
  sqlite3_stmt* statement = value != nullptr ? upsert_.get() : remove_.get();
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (value != nullptr) {
    if (const int* i = std::get_if<int>(value)) {
      sqlite3_bind_int(statement, 2, *i);
    } else {
      const std::string& s = std::get<std::string>(*value);
      sqlite3_bind_text64(statement, 2, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) noteFailure(error);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool SqlitePreferenceStore::exec(const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  noteFailure(error);
  if (message != nullptr) error = message;
  sqlite3_free(message);
  return false;
}

}  // namespace nh
