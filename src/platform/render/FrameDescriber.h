#pragma once

#include <utility>
#include <vector>

#include "platform/backend/FrameDescription.h"
#include "platform/render/CameraDirector.h"

namespace nh {

class Engine;
class SceneObject;

// Builds the description of a picture from the engine's state: the camera CameraDirector chooses
// and places, the live mesh and sprite renderers as draw items (sprites under the UI's "Canvas"
// are the 2D layer's, not the world's), and the lamps and wheels of the truck the player drives,
// from its drive (BrakeLamps), its indicators and how far it has come; the trailers coupled
// behind it show its brake, indicator and reversing lamps too. A window keeps one and hands
// each picture's description to its renderer.
class FrameDescriber {
 public:
  // `dt` is the real time since the last picture (seconds), for the chase camera's easing. The
  // description lasts until the next call; its names point into the scene's components, so it is
  // drawn before the engine runs another frame.
  const FrameDescription& describe(Engine& engine, double dt);
  const FrameDescription& last() const { return frame_; }
  CameraDirector& cameras() { return cameras_; }

 private:
  CameraDirector cameras_;
  FrameDescription frame_;
  // How far the driven truck's and its trailers' wheels have rolled (metres), and where each was
  // last seen.
  struct Rolling {
    const SceneObject* object = nullptr;
    Vec3 last;
    float rolled = 0;
  };
  std::vector<Rolling> rolling_, seen_;
  float roll(const SceneObject& o);
  std::vector<std::pair<const SceneObject*, int>> trailers_;  // this picture's, by lamps index
  double clock_ = 0;  // seconds of real time described, for the indicators' blink
};

}  // namespace nh
