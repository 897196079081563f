#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nh {

// The preference store kept in one SQLite file (rollback journal, synchronous=EXTRA). Reads come
// from a copy loaded at open; every store is committed and synced before the call returns, so a
// process killed right after a purchase keeps it. One game at a time: open takes an exclusive lock
// on the database file itself, so a second game is refused whatever path it names the file by.
class SqlitePreferenceStore : public PreferenceStore {
 public:
  enum class Mode {
    saving,    // read from the file; every change is written to it
    readOnly,  // read from the file, which cannot be written; nothing is saved this session
    unsaved,   // no file could be used; the session starts from defaults and nothing is saved
  };

  // $XDG_DATA_HOME/nighthaul/prefs.db, else ~/.local/share/nighthaul/prefs.db.
  static std::filesystem::path defaultPath();

  // Opens the store at `path`, creating the file and its folder when missing. A file whose content
  // SQLite reports as not a database or malformed is moved aside to
  // "<file>.corrupt-YYYYMMDD-HHMMSS" and a fresh one is started; nothing else is ever moved. What
  // cannot be written (read-only media, an immutable file) runs read-only; what cannot be used at
  // all (not a regular file, no permission, too many open files, I/O errors) runs unsaved and is
  // left as it is. Returns nullptr only when another running game holds the store. What went
  // wrong, here and at later failed writes, is written to `messages` as one line each;
  // `messages` must outlive the store.
  static std::unique_ptr<SqlitePreferenceStore> open(const std::filesystem::path& path,
                                                     std::ostream& messages);
  // The line open() writes when another running game holds the store at `shown`.
  static std::string busyMessage(const std::string& shown);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int getInt(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  bool hasKey(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  std::vector<std::string> keys() const override { return cache_.keys(); }
  std::string notice() const override;

  // The file, with links and ".." resolved.
  const std::filesystem::path& path() const { return path_; }
  Mode mode() const { return mode_; }
  // Keys whose value in this session differs from the file's because writing failed or is not
  // possible; in saving mode every later store tries them again.
  int unsavedCount() const { return static_cast<int>(unsaved_.size()); }

  // Failed writes are reported to `sink` (one line each) instead of `messages` from now on: the
  // console prints them as error lines at the command that failed.
  void reportFailuresTo(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  // Tries to save what is unsaved now, without waiting for the next change (the window does this
  // while it shows the notice, so that freeing space clears it). True when nothing is left unsaved.
  bool retry();
  // Tries once more to save what is unsaved, then closes the file. Returns the count of changes
  // of this session that are not in the file, and says so on `messages` when there are any. The
  // destructor does this when it was not done before.
  int close();

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  enum class Attempt { opened, damaged, failed };
  enum class Start { ready, busy };

  SqlitePreferenceStore(std::filesystem::path path, std::ostream& messages);

  Start start();
  Start openAndLock(bool& created, std::string& failure);
  void runUnsaved(const std::string& what);
  void runReadOnly(const std::string& why);
  Attempt attach(std::string& reason);
  void detach();
  void removeCreatedFile();
  bool moveAside(std::filesystem::path& movedTo, std::string& error);
  void save(std::string_view key);
  void noteUnsaved(std::string_view key);
  bool writeUnsaved(std::string& error);
  bool writeRow(const std::string& key, std::string& error);
  bool exec(const char* sql, std::string& error);
  // Keeps the codes and message of the call that just failed, before a rollback replaces them.
  void noteFailure(std::string& error);
  void report(const std::string& line);

  std::filesystem::path path_;
  std::ostream& messages_;
  std::function<void(const std::string&)> sink_;
  Mode mode_ = Mode::unsaved;
  std::string noticeText_;  // why progress is not being saved; empty while it is
  bool closed_ = false;
  int failedCode_ = 0;   // SQLite's extended code of the last failed call
  int failedErrno_ = 0;  // and the system's errno behind it
  // The database file, open for the store's lifetime: it carries the single-game lock, and closing
  // it before SQLite closes would drop SQLite's own locks on the file.
  int fileFd_ = -1;
  MemoryPreferenceStore cache_;  // the session's values
  MemoryPreferenceStore saved_;  // what the file holds
  std::set<std::string, std::less<>> unsaved_;
  // Declared after the connection so that they are finalized before it closes.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  Statement upsert_;
  Statement remove_;
};

}  // namespace nh
