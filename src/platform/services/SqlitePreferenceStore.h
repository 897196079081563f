#pragma once

#include <filesystem>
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

// The preference store kept in one SQLite file. Reads come from a copy loaded at open; every store
// is committed with a full sync before the call returns, so a process killed right after a
// purchase keeps it. One game at a time: open takes an exclusive lock on "<file>.lock" and keeps it
// until the store is destroyed.
class SqlitePreferenceStore : public PreferenceStore {
 public:
  // $XDG_DATA_HOME/nighthaul/prefs.db, else ~/.local/share/nighthaul/prefs.db.
  static std::filesystem::path defaultPath();

  // Opens the store at `path`, creating the file and its folder when missing. A file that cannot be
  // read as a store is moved aside to "<file>.corrupt-YYYYMMDD-HHMMSS" and a fresh one is started.
  // Returns nullptr when the store cannot be used at all: another process holds it, or no file can
  // be created there. Everything that went wrong, here and on later failed writes, is written to
  // `messages` as one line each; `messages` must outlive the store.
  static std::unique_ptr<SqlitePreferenceStore> open(const std::filesystem::path& path,
                                                     std::ostream& messages);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int getInt(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  bool hasKey(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;

  const std::filesystem::path& path() const { return path_; }
  // Keys whose latest change is held in memory only because writing it failed; every later store
  // tries them again.
  int unsavedCount() const { return static_cast<int>(unsaved_.size()); }

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  enum class Attempt { opened, unusableFile, failed };

  SqlitePreferenceStore(std::filesystem::path path, std::ostream& messages);

  bool lock();
  bool openFile();
  Attempt attach(std::string& reason);
  void detach();
  bool moveAside(std::filesystem::path& movedTo, std::string& error);
  void save(std::string_view key);
  bool writeUnsaved(std::string& error);
  bool writeRow(const std::string& key, std::string& error);
  bool exec(const char* sql, std::string& error);

  std::filesystem::path path_;
  std::ostream& messages_;
  int lockFd_ = -1;
  MemoryPreferenceStore cache_;
  std::set<std::string, std::less<>> unsaved_;
  // Declared after the connection so that they are finalized before it closes.
  std::unique_ptr<sqlite3, DatabaseCloser> db_;
  Statement upsert_;
  Statement remove_;
};

}  // namespace nh
