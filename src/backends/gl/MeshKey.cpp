/*
 * Adds floats by their exact bits, and writes the hash as 16 hex digits after the name.
 */
#include "backends/gl/MeshKey.h"

#include <bit>
#include <cstdio>

namespace nh {

void MeshKey::add(float v) {
  add(std::bit_cast<std::uint32_t>(v));
}

std::string MeshKey::text(const std::string& name) const {
  char hex[24];
  std::snprintf(hex, sizeof hex, "#%016llx", static_cast<unsigned long long>(hash_));
  return name + hex;
}

}  // namespace nh
