#pragma once

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "ads/AdsManager.h"
#include "platform/components/Button.h"
#include "platform/core/SceneLoader.h"

namespace nh {

// Front-end screens as a player reaches them: the boot and loading screens have run (so the
// music, interstitial and banner managers exist), controls are clicked only when on screen and
// selectable, and a scene can be started from an edited copy of its file.
class FrontendFixture : public GameFixture {
 protected:
  // Runs the boot screen and the loading screen on a device of `memoryMB`, leaves a bottom-left
  // banner standing (so that a later hide shows in the log) and lets the interstitial slots load.
  void bootServices(int memoryMB) {
    device().setMemoryOverrideMB(memoryMB);
    load("loadingscene1");
    load("loadingscene");
    ASSERT_NE(AdsManager::instance, nullptr) << "the loading screen holds the banner manager";
    AdsManager::instance->showWexaRectangleBannerBottomLeft();
    advance(2);  // seconds; every slot's simulated load takes 1 s
    events();
  }

  // A player's click: the control must be on screen and selectable. The click ends the step, so
  // a scene load it requested has happened when this returns.
  void click(std::string_view path) {
    SceneObject* o = find(path);
    ASSERT_NE(o, nullptr) << "no control at " << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
    auto* button = o->get<Button>();
    ASSERT_NE(button, nullptr) << path << " is not a button";
    ASSERT_TRUE(button->selectable) << path << " is not selectable";
    button->click();
    engine->flush();
  }

  bool selectable(std::string_view path) const { return at(path).get<Button>()->selectable; }

  // Starts the build scene `name` from its file after `edit` has changed the JSON.
  void loadEdited(std::string_view name, const std::function<void(nlohmann::json&)>& edit) {
    const int index = engine->scenes().buildIndexOf(name);
    ASSERT_GE(index, 0) << name;
    const std::string file = engine->scenes().buildList()[static_cast<std::size_t>(index)].file;
    std::ifstream in(engine->scenes().scenesDir() + "/" + file);
    nlohmann::json j = nlohmann::json::parse(in);
    edit(j);
    SceneLoader loader(*engine);
    auto result = loader.loadText(j.dump(), file, std::string(name), index);
    ASSERT_TRUE(result.scene) << (result.errors.empty() ? "" : result.errors.front());
    engine->runScene(std::move(result.scene));
  }

  // The first component of class `type` anywhere in a scene file's object tree.
  static nlohmann::json* component(nlohmann::json& scene, std::string_view type) {
    std::function<nlohmann::json*(nlohmann::json&)> visit = [&](nlohmann::json& o) {
      if (o.contains("components")) {
        for (auto& c : o["components"]) {
          if (c.value("type", "") == type) return &c;
        }
      }
      if (o.contains("children")) {
        for (auto& child : o["children"]) {
          if (auto* found = visit(child)) return found;
        }
      }
      return static_cast<nlohmann::json*>(nullptr);
    };
    for (auto& root : scene["objects"]) {
      if (auto* found = visit(root)) return found;
    }
    return nullptr;
  }

  // The object at "/Root/Child" in a scene file.
  static nlohmann::json* object(nlohmann::json& scene, std::string_view path) {
    nlohmann::json* list = &scene["objects"];
    nlohmann::json* found = nullptr;
    std::size_t pos = 1;
    while (pos <= path.size()) {
      const std::size_t end = std::min(path.find('/', pos), path.size());
      const std::string part(path.substr(pos, end - pos));
      found = nullptr;
      for (auto& o : *list) {
        if (o.value("name", "") == part) {
          found = &o;
          break;
        }
      }
      if (!found) return nullptr;
      pos = end + 1;
      if (pos > path.size()) break;
      if (!found->contains("children")) return nullptr;
      list = &(*found)["children"];
    }
    return found;
  }

  // Whether `line` appears in `log` before `later`.
  static bool before(const std::vector<std::string>& log, std::string_view line,
                     std::string_view later) {
    auto first = std::find_if(log.begin(), log.end(),
                              [&](const std::string& e) { return e.rfind(line, 0) == 0; });
    auto second = std::find_if(log.begin(), log.end(),
                               [&](const std::string& e) { return e.rfind(later, 0) == 0; });
    return first != log.end() && second != log.end() && first < second;
  }

  static bool contains(const std::vector<std::string>& log, std::string_view prefix) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
};

}  // namespace nh
