/*
 * Accepts a mesh name only if the catalog has it, and leaves the output unchanged when it reports
 * a problem.
 */
#include "platform/components/MeshRenderer.h"

namespace nh {

std::string FieldTraits<MeshName>::read(MeshName& out, const nlohmann::json& j, RefResolver& r) {
  std::string name;
  if (auto problem = FieldTraits<std::string>::read(name, j, r); !problem.empty()) {
    return "expected a mesh name (a string)";
  }
  if (!MeshCatalog::known(name)) return "unknown mesh \"" + name + "\"";
  out.name = std::move(name);
  return {};
}

}  // namespace nh
