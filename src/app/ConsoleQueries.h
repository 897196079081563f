#pragma once

#include <string>

#include "app/ConsoleWords.h"

namespace nh {

class Console;
class ConsoleRefs;
class Engine;

// The console's queries (`get WORD ...`): each reads one thing of the running game and returns
// the one line to print. Kept apart from the console's actions because they change nothing, so
// `until` may ask one every frame.
class ConsoleQueries {
 public:
  ConsoleQueries(Engine& engine, ConsoleRefs& refs) : engine_(engine), refs_(refs) {}

  // Adds every `get` word to the console's query table, in the order `get` lists them.
  void registerInto(Console& console);

 private:
  std::string getPref(const ConsoleWords& w);
  std::string getPrefString(const ConsoleWords& w);
  std::string getHasPref(const ConsoleWords& w);
  std::string getStatic(const ConsoleWords& w);
  std::string getField(const ConsoleWords& w);
  std::string getScene(const ConsoleWords& w);
  std::string getSceneIndex(const ConsoleWords& w);
  std::string getTimescale(const ConsoleWords& w);
  std::string getTime(const ConsoleWords& w);
  std::string getListenerVolume(const ConsoleWords& w);
  std::string getQuality(const ConsoleWords& w);
  std::string getMemory(const ConsoleWords& w);
  std::string getTargetFrameRate(const ConsoleWords& w);
  std::string getSleepTimeout(const ConsoleWords& w);
  std::string getControl(const ConsoleWords& w);
  std::string getIndicator(const ConsoleWords& w);
  std::string getChaseCamera(const ConsoleWords& w);
  std::string getRoute(const ConsoleWords& w);
  std::string getActive(const ConsoleWords& w);
  std::string getActiveInHierarchy(const ConsoleWords& w);
  std::string getExists(const ConsoleWords& w);
  std::string getTag(const ConsoleWords& w);
  std::string getPosition(const ConsoleWords& w);
  std::string getRotation(const ConsoleWords& w);
  std::string getDrag(const ConsoleWords& w);
  std::string getKinematic(const ConsoleWords& w);
  std::string getConnectedBody(const ConsoleWords& w);
  std::string getSpeed(const ConsoleWords& w);
  std::string getVelocity(const ConsoleWords& w);
  std::string getHitchGap(const ConsoleWords& w);
  std::string getContacts(const ConsoleWords& w);
  std::string getGrounded(const ConsoleWords& w);
  std::string getText(const ConsoleWords& w);
  std::string getSelectable(const ConsoleWords& w);
  std::string getColor(const ConsoleWords& w);
  std::string getEnabled(const ConsoleWords& w);
  std::string getPlaying(const ConsoleWords& w);
  std::string getClip(const ConsoleWords& w);
  std::string getFarClip(const ConsoleWords& w);
  std::string getAnimBool(const ConsoleWords& w);
  std::string getAnimState(const ConsoleWords& w);
  std::string getChildren(const ConsoleWords& w);
  std::string getPath(const ConsoleWords& w);

  Engine& engine_;
  ConsoleRefs& refs_;
};

}  // namespace nh
