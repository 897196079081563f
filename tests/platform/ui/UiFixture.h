#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/EngineFixture.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/UiSystem.h"

namespace nh::uitest {

// The engine fixture with the UI's classes, and a UI over it drawing with the system's font.
class UiFixture : public enginetest::EngineFixture {
 public:
  UiFixture() {
    moreClasses = registerUiClasses;
    restart();
  }

  // Starts the scene and makes a fresh UI for a window of `width` x `height` pixels.
  void show(std::string_view sceneText, int width = 1920, int height = 1080) {
    run(sceneText);
    ui = std::make_unique<UiSystem>(*engine);
    ui->resize(width, height);
    const std::string error = ui->loadFont(UiFont::defaultPath(NH_SOURCE_DIR "/assets"));
    ASSERT_EQ(error, "");
  }

  // The centre of an object's rectangle in window pixels.
  std::pair<float, float> centre(std::string_view path) {
    const UiScreen s = ui->screen();
    const UiElement* e = s.find(&at(path));
    if (!e) throw std::runtime_error("not laid out: " + std::string(path));
    return {e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2};
  }
  void tap(std::string_view path) {
    const auto [x, y] = centre(path);
    ui->pointerDown(x, y);
    ui->pointerUp(x, y);
  }
  int count(std::string_view path) { return probe(path).calls; }

  std::unique_ptr<UiSystem> ui;
};

}  // namespace nh::uitest
