#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/gl/MeshData.h"

namespace nh {

// The meshes of everything that moves: the five trucks (each its own cab, paint and lamps), the
// box and tanker trailers, traffic cars in four kinds and four paints, the bus and the walkers.
// Vehicles face +Z with their origin 0.5 m above the ground; walkers stand on their origin.
class VehicleMeshes {
 public:
  // Nothing for a name that is not a vehicle or a walker.
  static std::optional<MeshData> build(std::string_view name);

  // A vehicle drawn from a model (assets/models/<model>.glb): its model's name, and for the
  // traffic's paints (`car_van_2`) the colour its `paint` material takes instead of its own.
  struct Modelled {
    std::string model;
    std::optional<Vec3> paint;
  };
  static std::optional<Modelled> modelFor(std::string_view name);
};

}  // namespace nh
