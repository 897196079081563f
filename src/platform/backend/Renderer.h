#pragma once

#include "platform/backend/EngineSystem.h"

namespace nh {

class Scene;

// What one frame shows.
struct RenderFrame {
  const Scene* scene = nullptr;      // the active scene (null before the first load)
  const Scene* survivors = nullptr;  // the objects that survive scene loads
  // How far game time has gone from the last physics step towards the next one, 0..1: a renderer
  // may draw bodies that far between their previous and current poses.
  double interpolation = 0;
  double unscaledTime = 0;  // seconds of real time of the run
  long long frameCount = 0;
};

// The picture backend. The engine calls render() once at the end of every frame, after the late
// steps; the hooks of EngineSystem tell it which cameras, renderers and texts are live.
class Renderer : public EngineSystem {
 public:
  virtual void render(const RenderFrame& frame) = 0;
};

}  // namespace nh
