#pragma once

#include "app/ConsoleWords.h"
#include "platform/core/Math.h"

namespace nh {

class Console;
class ConsoleRefs;
class Engine;
class SceneObject;
class SimulatedAdNetwork;

// The console's setters (`set WORD ...`): each puts one value into the running game, checked
// against the range the game takes, so a script cannot drive it where no player could.
class ConsoleSetters {
 public:
  // `ads` is the network the engine was given; the `set ads` words act on it.
  ConsoleSetters(Engine& engine, ConsoleRefs& refs, SimulatedAdNetwork& ads)
      : engine_(engine), refs_(refs), ads_(ads) {}

  // Adds every `set` word to the console's setter table, in the order `set` lists them.
  void registerInto(Console& console);

 private:
  void setPref(const ConsoleWords& w);
  void setPrefString(const ConsoleWords& w);
  void setStatic(const ConsoleWords& w);
  void setMemory(const ConsoleWords& w);
  void setSpeed(const ConsoleWords& w);
  void setIndicator(const ConsoleWords& w);
  void setAxis(const ConsoleWords& w);
  void setPointer(const ConsoleWords& w);
  void setMouseX(const ConsoleWords& w);
  void setAds(const ConsoleWords& w);
  void setFrameRate(const ConsoleWords& w);
  void setPosition(const ConsoleWords& w);
  void setRotation(const ConsoleWords& w);
  // Puts the object at a world pose with its body at rest (and a coupled trailer along).
  void place(SceneObject& o, Vec3 position, Quat rotation);

  Engine& engine_;
  ConsoleRefs& refs_;
  SimulatedAdNetwork& ads_;
};

}  // namespace nh
