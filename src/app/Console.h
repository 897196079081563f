#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

class Behaviour;
class Component;
class Engine;
class SceneObject;
class SimulatedAdNetwork;
class VehicleController;

// The headless console: the game driven by text commands, one per line, for tests, demos and bug
// reports. Actions print nothing, a query prints exactly one line, a bad command prints
// "error: <what is wrong>" and the run goes on. Error lines that the engine logs while a command
// runs (a scene that fails to load, an unknown scene name) are printed the same way after the
// command. Every word and output format is documented in docs/console.md.
class Console {
 public:
  // `ads` is the network the engine was given; the `set ads` words act on it.
  Console(Engine& engine, SimulatedAdNetwork& ads);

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

 private:
  class Words;  // a command line split into words (Console.cpp)

  // What a REF names: an object and, when the REF named one (`#Kind`, or a behaviour class), one
  // of its components.
  struct Ref {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    bool kindNamed = false;  // the component was asked for with #Kind
  };
  // How a REF that names nothing is taken.
  enum class Lookup {
    Required,      // an error
    MayBeMissing,  // an empty Ref (for `get exists`)
    TagVolume,     // `tag:TAG` with no active carrier makes the console's volume for that tag
  };

  using Action = void (Console::*)(const Words&, std::ostream&);
  using Query = std::string (Console::*)(const Words&);
  using Setter = void (Console::*)(const Words&);

  // Fails with "usage: USAGE" unless the line has exactly `n` words.
  static void arity(const Words& w, std::size_t n, std::string_view usage);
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

  // Setters (`set WORD ...`).
  void setPref(const Words& w);
  void setPrefString(const Words& w);
  void setStatic(const Words& w);
  void setMemory(const Words& w);
  void setSpeed(const Words& w);
  void setIndicator(const Words& w);
  void setAxis(const Words& w);
  void setPosition(const Words& w);
  void setRotation(const Words& w);
  // Puts the object at a world pose with its body at rest (and a coupled trailer along).
  void place(SceneObject& o, Vec3 position, Quat rotation);
  void setPointer(const Words& w);
  void setMouseX(const Words& w);
  void setAds(const Words& w);
  void setFrameRate(const Words& w);

  // Queries (`get WORD ...`): the line to print.
  std::string getPref(const Words& w);
  std::string getPrefString(const Words& w);
  std::string getHasPref(const Words& w);
  std::string getStatic(const Words& w);
  std::string getField(const Words& w);
  std::string getScene(const Words& w);
  std::string getSceneIndex(const Words& w);
  std::string getTimescale(const Words& w);
  std::string getTime(const Words& w);
  std::string getListenerVolume(const Words& w);
  std::string getQuality(const Words& w);
  std::string getMemory(const Words& w);
  std::string getTargetFrameRate(const Words& w);
  std::string getSleepTimeout(const Words& w);
  std::string getControl(const Words& w);
  std::string getIndicator(const Words& w);
  std::string getChaseCamera(const Words& w);
  std::string getRoute(const Words& w);
  std::string getActive(const Words& w);
  std::string getActiveInHierarchy(const Words& w);
  std::string getExists(const Words& w);
  std::string getTag(const Words& w);
  std::string getPosition(const Words& w);
  std::string getRotation(const Words& w);
  std::string getDrag(const Words& w);
  std::string getKinematic(const Words& w);
  std::string getConnectedBody(const Words& w);
  std::string getSpeed(const Words& w);
  std::string getVelocity(const Words& w);
  std::string getHitchGap(const Words& w);
  std::string getContacts(const Words& w);
  std::string getGrounded(const Words& w);
  std::string getText(const Words& w);
  std::string getSelectable(const Words& w);
  std::string getColor(const Words& w);
  std::string getEnabled(const Words& w);
  std::string getPlaying(const Words& w);
  std::string getClip(const Words& w);
  std::string getFarClip(const Words& w);
  std::string getAnimBool(const Words& w);
  std::string getAnimState(const Words& w);
  std::string getChildren(const Words& w);
  std::string getPath(const Words& w);
  // The query of `get WORD`, or nullptr; `queryWords` lists them all.
  static Query queryNamed(std::string_view word);
  static std::string queryWords();
  struct QueryEntry {
    std::string_view word;
    Query run;
  };
  static const std::vector<QueryEntry>& queryTable();
  struct CommandEntry {
    std::string_view word;
    Action run;
    bool action;  // flush the engine afterwards
  };
  static const std::vector<CommandEntry>& commandTable();

  // REF resolution.
  Ref resolve(std::string_view text, Lookup lookup);
  Ref resolveClass(std::string_view text, bool required);
  Behaviour* findBehaviour(std::string_view className, bool required);
  SceneObject* findObject(std::string_view path) const;
  // For a path that names nothing: the nearest existing ancestor and its children, or the roots.
  std::string nearestHint(std::string_view path) const;
  // Scene names of the build list, and the one closest to `name`.
  std::string buildListHint(std::string_view name) const;
  std::string buildListPath() const;
  SceneObject* findTagged(std::string_view tag) const;
  SceneObject* tagVolume(std::string_view tag);
  Component* componentOf(const SceneObject& object, std::string_view kind) const;
  // A component of type T: the one the REF named, else the object's first.
  template <class T>
  T& as(const Ref& ref, std::string_view kind) const;
  // `Class` or `REF#Class`: the component that `call` and `get field` work on.
  Component& target(std::string_view text);
  Ref single(const Words& w, std::string_view usage);

  void trigger(const Words& w, int phase);
  void useButton(const Words& w, int use);
  VehicleController& selectedController();

  Engine& engine_;
  SimulatedAdNetwork& ads_;
  int errors_ = 0;
  bool quit_ = false;
  ScreenshotHandler screenshot_;
  AdCloser adCloser_;
};

}  // namespace nh
