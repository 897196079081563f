#include "platform/core/Component.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace nh {

const std::string& Component::className() const {
  static const std::string kUnregistered = "?";
  return class_ ? class_->name : kUnregistered;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

}  // namespace nh
