#pragma once

#include <string>
#include <vector>

#include "backends/gl/MeshData.h"
#include "platform/core/Math.h"

namespace nh {

class SceneObject;

// The city's streets, drawn on the very boxes the trucks drive on. A MeshRenderer names it
// "city_streets" on the object whose children are the roads: each child's BoxCollider is a
// straight road along its longer side (square to the world's axes), drawn on its top face as two
// lanes with dashed and edge lines, with street lamps along it every 36 m on alternate sides,
// their pools of light baked into the asphalt. The decks over the underpass and the quarry road's
// tunnel, high over any truck, come with them.
class CityStreetsMesh {
 public:
  static constexpr const char* kName = "city_streets";

  // One road: its centre line on its surface, in the owner's space, and its half width (metres).
  struct Road {
    Vec3 from;
    Vec3 to;
    float halfWidth = 0;
  };

  static std::vector<Road> roads(const SceneObject& owner);
  static MeshData build(const std::vector<Road>& roads);
  // What "city_streets" gives without roads to draw: a 12 x 12 m piece of road.
  static MeshData placeholder();
  // The cache key of the mesh drawn for `name` on `owner`: `name` itself, except for
  // "city_streets", whose key names its roads.
  static std::string key(const std::string& name, const SceneObject& owner);
};

}  // namespace nh
