#include "platform/services/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <ostream>
#include <system_error>

namespace nh {

namespace fs = std::filesystem;

namespace {

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

// Milliseconds to wait when some other program (a database browser, a backup tool) briefly holds
// the file's own lock.
constexpr int kBusyTimeoutMs = 2000;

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

// Errors that say nothing about the file's contents: retrying later may work, so the file must not
// be moved aside for them.
bool isTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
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
  fs::path base;
  // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* user = getpwuid(getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home != nullptr && *home != '\0') base = fs::path(home) / ".local" / "share";
  }
  return base / "nighthaul" / "prefs.db";
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const fs::path& path,
                                                                   std::ostream& messages) {
  // Absolute, so that SQLite never reads a name like ":memory:" or "file:..." as a special one.
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  if (ec) full = path;

  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(full, messages));
  fs::path folder = full.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) {
      messages << "cannot create the preferences folder " << folder.string() << ": " << ec.message()
               << '\n';
      return nullptr;
    }
  }
  if (!store->lock() || !store->openFile()) return nullptr;
  return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path path, std::ostream& messages)
    : path_(std::move(path)), messages_(messages) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (db_ && !unsaved_.empty()) {
    std::string error;
    if (writeUnsaved(error)) {
      unsaved_.clear();
    } else {
      messages_ << "could not save preferences to " << path_.string() << " (" << error << "); "
                << unsaved_.size() << " change(s) made in this session are lost\n";
    }
  }
  detach();
  // The lock goes last, once the file is closed.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqlitePreferenceStore::lock() {
  fs::path lockPath = withSuffix(path_, ".lock");
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    messages_ << "cannot create the lock file " << lockPath.string() << ": " << errnoText(errno)
              << '\n';
    return false;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    if (error == EINTR) continue;
    if (error == EWOULDBLOCK) {
      messages_ << "another Night Haul is already using " << path_.string()
                << "; close it and try again\n";
    } else {
      messages_ << "cannot lock " << lockPath.string() << ": " << errnoText(error) << '\n';
    }
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

bool SqlitePreferenceStore::openFile() {
  std::string reason;
  Attempt attempt = attach(reason);
  if (attempt == Attempt::opened) return true;
  if (attempt == Attempt::unusableFile && pathExists(path_)) {
    detach();
    fs::path movedTo;
    std::string moveError;
    if (!moveAside(movedTo, moveError)) {
      messages_ << "the preferences file " << path_.string() << " cannot be read (" << reason
                << ") and cannot be moved aside (" << moveError << ")\n";
      return false;
    }
    messages_ << "the preferences file " << path_.string() << " could not be read (" << reason
              << "); it was moved to " << movedTo.string()
              << " and the game goes on with fresh preferences\n";
    attempt = attach(reason);
    if (attempt == Attempt::opened) return true;
  }
  detach();
  messages_ << "cannot open the preferences file " << path_.string() << ": " << reason << '\n';
  return false;
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::attach(std::string& reason) {
  auto fail = [&](int rc) {
    reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    return isTransient(rc) ? Attempt::failed : Attempt::unusableFile;
  };

  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);  // a handle comes back even when opening fails, and must be closed
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);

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
      return Attempt::unusableFile;
    }
  }

  std::string error;
  // FULL syncs the journal and the file at every commit, so a stored value outlives a power cut,
  // not only a killed process.
  if (!exec("PRAGMA synchronous=FULL", error) ||
      !exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)", error)) {
    reason = error;
    return isTransient(sqlite3_errcode(db_.get())) ? Attempt::failed : Attempt::unusableFile;
  }

  // The value column has no declared type, so SQLite keeps each value as bound: INTEGER or TEXT.
  sqlite3_stmt* raw_statement = nullptr;
  rc = sqlite3_prepare_v2(db_.get(), "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
                          -1, &raw_statement, nullptr);
  upsert_.reset(raw_statement);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_prepare_v2(db_.get(), "DELETE FROM prefs WHERE key = ?1", -1, &raw_statement,
                          nullptr);
  remove_.reset(raw_statement);
  if (rc != SQLITE_OK) return fail(rc);

  rc = sqlite3_prepare_v2(db_.get(), "SELECT key, value FROM prefs", -1, &raw_statement, nullptr);
  Statement all(raw_statement);
  if (rc != SQLITE_OK) return fail(rc);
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
        }
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
        cache_.setString(
            key, std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(all.get(), 1))));
        break;
      }
      default:
        messages_ << "ignoring the preference \"" << key << "\" in " << path_.string()
                  << ": it is neither an integer nor a string\n";
        break;
    }
  }
  if (rc != SQLITE_DONE) return fail(rc);

  if (sqlite3_db_readonly(db_.get(), "main") == 1) {
    messages_ << "the preferences file " << path_.string()
              << " is read-only; changes made in this session will not be saved\n";
  }
  return Attempt::opened;
}

void SqlitePreferenceStore::detach() {
  upsert_.reset();
  remove_.reset();
  db_.reset();
  cache_.clear();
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

void SqlitePreferenceStore::save(std::string_view key) {
  bool retrying = !unsaved_.empty();
  if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
  std::string error;
  if (writeUnsaved(error)) {
    if (retrying) {
      messages_ << "preferences are saved to " << path_.string()
                << " again, including the changes that had failed\n";
    }
    unsaved_.clear();
    return;
  }
  // The session goes on with the new value; the file catches up at the next save that succeeds.
  messages_ << "could not save the preference \"" << key << "\" to " << path_.string() << " ("
            << error << "); " << unsaved_.size()
            << " change(s) are kept for this session and will be saved with the next change\n";
}

bool SqlitePreferenceStore::writeUnsaved(std::string& error) {
  // One transaction, so a retry lands all pending changes together or none of them.
  if (!exec("BEGIN IMMEDIATE", error)) return false;
  for (const std::string& key : unsaved_) {
    if (!writeRow(key, error)) {
      std::string ignored;
      if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK", ignored);
      return false;
    }
  }
  if (!exec("COMMIT", error)) {
    std::string ignored;
    if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK", ignored);
    return false;
  }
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
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_.get());
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool SqlitePreferenceStore::exec(const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  error = message != nullptr ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return false;
}

}  // namespace nh
