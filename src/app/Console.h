#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nh {

class ConsoleQueries;
class ConsoleRefs;
class ConsoleSetters;
class ConsoleWords;
class Engine;
class SimulatedAdNetwork;

// The headless console: the game driven by text commands, one per line, for tests, demos and bug
// reports. Actions print nothing, a query prints exactly one line, a bad command prints
// "error: <what is wrong>" and the run goes on. Error lines that the engine logs while a command
// runs (a scene that fails to load, an unknown scene name) are printed the same way after the
// command. Every word and output format is documented in docs/console.md. The words are split
// by ConsoleWords, REFs looked up by ConsoleRefs, and the `get` and `set` words are those that
// ConsoleQueries and ConsoleSetters register here.
class Console {
 public:
  // `ads` is the network the engine was given; the `set ads` words act on it.
  Console(Engine& engine, SimulatedAdNetwork& ads);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Runs the lines of `in` until its end or a `quit`; returns 1 when any error line was printed,
  // else 0.
  int run(std::istream& in, std::ostream& out);
  // Runs one command line; false when it printed an error line (its own or the engine's).
  bool execute(std::string_view line, std::ostream& out);

  // The command words, separated by spaces (for the usage text).
  static std::string commandWords();

  // Error lines printed so far.
  int errorCount() const { return errors_; }
  bool quitRequested() const { return quit_; }

  // `screenshot FILE` draws the current frame and writes it as a PNG through this; it returns
  // what went wrong, or "" when the file was written. Without one the word is an error.
  using ScreenshotHandler = std::function<std::string(const std::string& path)>;
  void setScreenshotHandler(ScreenshotHandler handler) { screenshot_ = std::move(handler); }
  // `close ad` closes the window's interstitial panel through this; it returns what stands in
  // the way, or "" when the panel closed. Without one the word is an error.
  using AdCloser = std::function<std::string()>;
  void setAdCloser(AdCloser closer) { adCloser_ = std::move(closer); }

  // The line a `get WORD ...` prints, and what a `set WORD ...` does; each throws the command's
  // error. ConsoleQueries and ConsoleSetters add theirs; `get` and `set` list the words in the
  // order they were added.
  using Query = std::function<std::string(const ConsoleWords&)>;
  using Setter = std::function<void(const ConsoleWords&)>;
  void addQuery(std::string_view word, Query run);
  void addSetter(std::string_view word, Setter run);

 private:
  using Words = ConsoleWords;
  using Action = void (Console::*)(const Words&, std::ostream&);

  int reportEngineErrors(std::ostream& out);
  bool dispatch(const Words& w, std::ostream& out);

  // Actions.
  void boot(const Words& w, std::ostream& out);
  void load(const Words& w, std::ostream& out);
  void advance(const Words& w, std::ostream& out);
  void frames(const Words& w, std::ostream& out);
  void frame(const Words& w, std::ostream& out);
  void until(const Words& w, std::ostream& out);
  void call(const Words& w, std::ostream& out);
  void click(const Words& w, std::ostream& out);
  void press(const Words& w, std::ostream& out);
  void release(const Words& w, std::ostream& out);
  void enter(const Words& w, std::ostream& out);
  void stay(const Words& w, std::ostream& out);
  void exit(const Words& w, std::ostream& out);
  void set(const Words& w, std::ostream& out);
  void deletePref(const Words& w, std::ostream& out);
  void echo(const Words& w, std::ostream& out);
  void quit(const Words& w, std::ostream& out);
  void get(const Words& w, std::ostream& out);
  void events(const Words& w, std::ostream& out);
  void screenshot(const Words& w, std::ostream& out);
  void close(const Words& w, std::ostream& out);
  void recover(const Words& w, std::ostream& out);

  // The query of `get WORD`, or nullptr; `queryWords` lists them all.
  const Query* queryNamed(std::string_view word) const;
  std::string queryWords() const;
  struct QueryEntry {
    std::string_view word;
    Query run;
  };
  struct SetterEntry {
    std::string_view word;
    Setter run;
  };
  struct CommandEntry {
    std::string_view word;
    Action run;
    bool action;  // flush the engine afterwards
  };
  static const std::vector<CommandEntry>& commandTable();

  // Scene names of the build list, and the one closest to `name`.
  std::string buildListHint(std::string_view name) const;
  std::string buildListPath() const;

  void trigger(const Words& w, int phase);
  void useButton(const Words& w, int use);

  Engine& engine_;
  std::unique_ptr<ConsoleRefs> refs_;
  std::unique_ptr<ConsoleQueries> queryPart_;
  std::unique_ptr<ConsoleSetters> setterPart_;
  std::vector<QueryEntry> queries_;   // the `get` words
  std::vector<SetterEntry> setters_;  // the `set` words
  int errors_ = 0;
  bool quit_ = false;
  ScreenshotHandler screenshot_;
  AdCloser adCloser_;
};

}  // namespace nh
