#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nh {

class Camera;
class SceneObject;

// The pose the frame is drawn from.
struct CameraPose {
  Vec3 position;
  Quat rotation;
  float fovY = 60;                 // degrees
  float farClip = 1000;            // metres
  const Camera* camera = nullptr;  // nullptr when no camera is enabled (then no sky either)
};

// The lamps of a vehicle as its drive sets them.
struct VehicleLamps {
  Vec3 position;  // of the vehicle's origin, world
  Quat rotation;
  float brake = 0;          // 0..1, how brightly its red lamps glow as brake lights
  bool headlights = false;  // its two beams light the road ahead; tail and marker lamps too
  bool indicatorLeft = false, indicatorRight = false;  // that side's blink is lit now
  bool reversing = false;
  float rolled = 0;    // metres its wheels have rolled since it appeared (negative backwards)
  float steering = 0;  // degrees its front wheels are turned, positive to the right
};

// One thing the frame can show, before culling: a catalog mesh, or a sprite (a flat plate on the
// ground, or an upright sign that faces the camera).
struct DrawItem {
  enum class Kind { Mesh, Sprite, Sign };
  Kind kind = Kind::Mesh;
  // The same for one drawn thing while it lives (its renderer component), so a renderer may keep
  // what it looked up for it; told of its end by the deactivated and destroyed hooks.
  const void* key = nullptr;
  // Mesh: the catalog name, and the object whose own data a mesh built from it reads (a terrain's
  // heightfield, the city blocks' and walls' colliders).
  const std::string* mesh = nullptr;
  const SceneObject* source = nullptr;
  Vec3 position;  // world
  Quat rotation;
  Vec3 scale{1, 1, 1};
  Vec3 color{1, 1, 1};                 // Sprite and Sign: the sprite's colour (red, green, blue)
  const std::string* label = nullptr;  // Sign: its lettering ("" for none)
  int vehicle = -1;    // index into FrameDescription::vehicles of the lamps it carries
  Vec2 textureOffset;  // Mesh: of its main texture (the water's drift)
  // Metres across, high and long of the soft dark patch drawn under it (a vehicle or a loose
  // body); zero for none.
  Vec3 shadow;
};

// What one picture shows, gathered on the engine's side so a renderer never reads the engine or
// its scenes: the camera's pose, every drawable that is live (enabled on an active object), and
// the lamps of the vehicles that have them lit.
struct FrameDescription {
  CameraPose camera;
  std::vector<DrawItem> items;  // meshes, then sprites, each in scene order
  std::vector<VehicleLamps> vehicles;
  // The truck the player drives is on the road (its lamps are vehicles[0]); the frames without
  // one (boot, loading and menu screens) are where a renderer may prepare its programs.
  bool driving = false;
  Vec3 focus;  // the point whose nearest street lamps are lit: the driven truck, else the camera
  int qualityLevel = 2;  // 0 Low, 1 Medium, 2 High
};

}  // namespace nh
