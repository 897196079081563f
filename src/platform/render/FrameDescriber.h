#pragma once

#include "platform/backend/FrameDescription.h"
#include "platform/render/CameraDirector.h"

namespace nh {

class Engine;
class SceneObject;

// Builds the description of a picture from the engine's state: the camera CameraDirector chooses
// and places, the live mesh and sprite renderers as draw items (sprites under the UI's "Canvas"
// are the 2D layer's, not the world's), and the lamps and wheels of the truck the player drives,
// from its drive (BrakeLamps), its indicators and how far it has come. A window keeps one and hands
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
  // The driven truck's wheels: how far they have rolled (metres) since it was last seen where.
  const SceneObject* rolling_ = nullptr;
  Vec3 lastPosition_;
  float rolled_ = 0;
  double clock_ = 0;  // seconds of real time described, for the indicators' blink
};

}  // namespace nh
