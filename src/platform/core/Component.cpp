/*
 * Names a component, switches it on or off and tells whether it takes part.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace nh {

const std::string& Component::className() const {
  static const std::string kUnregistered = "?";
  return class_ ? class_->name : kUnregistered;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored first, because componentEnabledChanged reads it back from the component.
  if (engine_) engine_->componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

}  // namespace nh
