#pragma once

#include <vector>

#include "backends/gl/Mat4.h"
#include "backends/gl/MeshData.h"

namespace nh {

class Model;
struct VehicleLamps;

// A vehicle's glTF model as the world shader draws it: one mesh whose parts are the body, each
// wheel (turned on its own about its centre) and each lamp group twice over, dark and lit, so a
// frame picks the lamps' look from the vehicle's state with no shader of its own. Textures are
// read into the vertex colours (the material's colour times its texture at the vertex).
class ModelMeshes {
 public:
  // `paint`, when given, stands for the colour of the model's `paint` material (a traffic car's).
  static MeshData build(const Model& model, const Vec3* paint = nullptr);

  // Whether `part` shows for a vehicle in `state` (null: one at rest with its lights on, as a
  // parked trailer or a traffic car), and the part's own turn inside the mesh (a wheel's roll and
  // steer; the identity for the body and lamps).
  static bool shows(const MeshPart& part, const VehicleLamps* state);
  static Mat4 partTransform(const MeshPart& part, const VehicleLamps* state);
};

}  // namespace nh
