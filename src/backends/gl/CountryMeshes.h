#pragma once

#include <optional>
#include <string_view>

#include "backends/gl/MeshData.h"

namespace nh {

// Pieces of the land round the off-road track that a generator places by name: a farmstead with
// lit windows and a yard lamp, seen far across the valley at night. Each stands on its origin
// (y = 0 is the ground) and faces +Z.
class CountryMeshes {
 public:
  // Nothing for a name that is not one of these.
  static std::optional<MeshData> build(std::string_view name);
};

}  // namespace nh
