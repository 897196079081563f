#pragma once

#include <string_view>
#include <vector>

namespace nh {

// The names a MeshRenderer may use. The window's renderer builds each of them; a scene file that
// names any other is refused at load, so no object can turn out invisible.
class MeshCatalog {
 public:
  static const std::vector<std::string_view>& names();
  static bool known(std::string_view name);
};

}  // namespace nh
