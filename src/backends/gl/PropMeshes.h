#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backends/gl/MeshBuilder.h"
#include "backends/gl/MeshData.h"

namespace nh {

// The pieces a scene generator places by name to build a street: road strips and painted lines,
// pavement and kerbs, buildings with lit windows and shop fronts, street lamps, traffic signals,
// signs, cones, barriers and trees. Each stands on its origin (y = 0 is the ground) and faces +Z;
// sizes are in docs/scene-format.md.
class PropMeshes {
 public:
  // Nothing for a name that is not a prop.
  static std::optional<MeshData> build(std::string_view name);

  // Kinds of building: the window grid and the ground floor differ.
  enum class Building { Office, Flats, Shop, Warehouse };
  // A building standing on `center` (its footprint's middle at ground height) of `size` metres,
  // its lit windows picked by `seed`. Shops and flats get lit shop fronts on the ground floor of
  // their +Z face.
  static void building(MeshBuilder& b, Vec3 center, Vec3 size, std::uint32_t seed, Building kind);
  // A street lamp's pole on `base`, its head 1.2 m out along `towardRoad`, with its point light.
  static void streetLamp(MeshBuilder& b, Vec3 base, Vec3 towardRoad);
};

}  // namespace nh
