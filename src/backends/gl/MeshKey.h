#pragma once

#include <cstdint>
#include <string>

namespace nh {

// The cache key of a mesh built from an object's data: its name and a FNV-1a hash of the bits
// that shape it, so equal data shares one mesh and any change builds a new one.
class MeshKey {
 public:
  void add(std::uint32_t v) {
    hash_ ^= v;
    hash_ *= 0x100000001b3ull;
  }
  void add(float v);
  // "name#" and the hash in hex.
  std::string text(const std::string& name) const;

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace nh
