#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/EngineSystem.h"
#include "platform/backend/FrameDescription.h"

namespace nh {

class Engine;
class Scene;
class UiDrawList;

// What one frame shows.
struct RenderFrame {
  Engine* engine = nullptr;          // whose scenes, cameras and vehicles are drawn
  const Scene* scene = nullptr;      // the active scene (null before the first load)
  const Scene* survivors = nullptr;  // the objects that survive scene loads
  // How far game time has gone from the last physics step towards the next one, 0..1: a renderer
  // may draw bodies that far between their previous and current poses.
  double interpolation = 0;
  double unscaledTime = 0;  // seconds of real time of the run
  long long frameCount = 0;
};

// Where and how a window wants its picture.
struct RenderView {
  RenderFrame frame;
  // What the world shows, described on the engine's side (FrameDescriber); none before a scene
  // draws: then only the sky's colour and the 2D layer.
  const FrameDescription* world = nullptr;
  int width = 0, height = 0;       // of the drawable surface, pixels
  double dt = 0;                   // seconds of real time since the last picture drawn
  const UiDrawList* ui = nullptr;  // the 2D layer over the world, or none
  // The player's own scale of the 3D view, over the quality level's (0.25..2).
  float resolutionScale = 1;
};

// Counts of the last picture drawn.
struct RenderStats {
  int drawCalls = 0;
  long long triangles = 0;
  int pointLights = 0;
  int viewWidth = 0, viewHeight = 0;  // of the 3D view drawn, pixels
};

// The picture backend. The engine calls render() once at the end of every frame, after the late
// steps; the hooks of EngineSystem tell it which cameras, renderers and texts are live. A window
// draws at its own pace through draw(), also while the game's frames wait (an interstitial) and
// for screenshots; the headless renderer draws nothing there.
class Renderer : public EngineSystem {
 public:
  virtual void render(const RenderFrame& frame) = 0;
  // One picture of `view.frame` into the current surface (not yet presented).
  virtual void draw(const RenderView& /*view*/) {}
  // Blocks until the picture is complete (benchmarks time the whole of it).
  virtual void finish() {}
  // The picture just drawn, RGBA rows from the top; empty when nothing is drawn.
  virtual std::vector<std::uint8_t> readPixels(int /*width*/, int /*height*/) const { return {}; }
  // What went wrong in drawing since the last call, or "".
  virtual std::string takeDrawError() { return {}; }
  virtual RenderStats stats() const { return {}; }
};

}  // namespace nh
