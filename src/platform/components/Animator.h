#pragma once

#include <map>

#include "platform/core/Registry.h"

namespace nh {

// An animation controller: enabled or not, with named boolean parameters. The animation states
// behind the parameters come with the renderer.
class Animator : public Component {
 public:
  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }

  static void describe(ClassBuilder<Animator>&) {}

 private:
  std::map<std::string, bool> bools_;
};

}  // namespace nh
