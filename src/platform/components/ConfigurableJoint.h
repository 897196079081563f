#pragma once

#include "platform/components/Rigidbody.h"

namespace nh {

// Couples this object's body to another (a trailer to its truck).
class ConfigurableJoint : public Component {
 public:
  Rigidbody* connectedBody = nullptr;

  static void describe(ClassBuilder<ConfigurableJoint>& c) {
    c.field("connectedBody", &ConfigurableJoint::connectedBody);
  }
};

}  // namespace nh
