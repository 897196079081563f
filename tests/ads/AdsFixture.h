#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "platform/core/SceneLoader.h"

namespace nh {

// Game fixture plus small scenes written inline, for the ad managers and panels.
class AdsFixture : public GameFixture {
 protected:
  // Makes a scene from JSON text the active one now (wake and start run); fails on load errors.
  void runText(std::string_view json, const std::string& name = "Test") {
    SceneLoader loader(*engine);
    auto result = loader.loadText(json, name + ".json", name, -1);
    std::string errors;
    for (const auto& e : result.errors) errors += e + "\n";
    ASSERT_TRUE(result.scene) << errors;
    engine->runScene(std::move(result.scene));
  }

  // Takes the ad requests the SDK saw (creates, hides, destroys, shows; not loads), in order.
  std::vector<std::string> adRequests() {
    std::vector<std::string> out;
    for (auto& line : events()) {
      if (line.starts_with("banner-") || line.starts_with("interstitial-show")) out.push_back(line);
    }
    return out;
  }

  // Calls an operation by its registered name, as a scene binding or delayed call would.
  void callOp(Component& target, std::string_view op) {
    const OpInfo* info = target.classInfo().op(op);
    ASSERT_NE(info, nullptr) << target.className() << " has no operation " << op;
    info->call(target, OpArg{});
  }
};

}  // namespace nh
